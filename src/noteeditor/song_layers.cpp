/*
 * Turns raw song data into the note view's layers. Peaks are scaled to 0..1, and pitch points are
 * spread to one value per frame. Each is wrapped in DetailLevels with -1 standing for nothing.
 */
#include "noteeditor/song_layers.h"

#include <algorithm>

namespace voxmelo {

SongEnvelopeLayer MakeEnvelopeLayer(const std::vector<std::uint16_t>& peaks) {
    // Scaled to the song's loudest sample, so that a quiet recording still shows its shape.
    const std::uint16_t loudest =
        peaks.empty() ? 1
                      : std::max<std::uint16_t>(1, *std::max_element(peaks.begin(), peaks.end()));
    std::vector<float> values(peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        values[i] = float(peaks[i]) / float(loudest);
    }
    return {DetailLevels(values, -1.0f)};
}

PitchCurveLayer MakePitchCurveLayer(PitchCurve curve) {
    constexpr float kAbsent = -1.0f;
    // Sized by the last point's frame, with every frame that has no point left at -1. For example,
    // a last point at frame 3 gives four slots.
    std::vector<float> perFrame(curve.points.empty() ? 0 : curve.points.back().frame + 1, kAbsent);
    for (const PitchPoint& point : curve.points) {
        perFrame[point.frame] = point.midi;
    }
    return {std::move(curve.points), DetailLevels(perFrame, kAbsent)};
}

}  // namespace voxmelo
