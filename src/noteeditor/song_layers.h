#pragma once

#include <cstdint>
#include <vector>

#include "noteeditor/detail_levels.h"
#include "pitchcurve/pitch_curve.h"

namespace voxmelo {

// What the note view draws of the song itself, in slots of one pitch frame (440 samples):
// the loudness beneath the rows and the sung pitch over them, each with its levels of detail.
struct SongEnvelopeLayer {
    static constexpr int kSlotSamples = PitchCurve::kSongSamplesPerFrame;
    DetailLevels peaks;  // the loudest sample of each slot, 1 the song's loudest
};

struct PitchCurveLayer {
    std::vector<PitchPoint> points;
    DetailLevels pitch;  // midi per frame
};

// The envelope of 16-bit mono peaks of kSlotSamples each.
SongEnvelopeLayer MakeEnvelopeLayer(const std::vector<std::uint16_t>& peaks);
PitchCurveLayer MakePitchCurveLayer(PitchCurve curve);

}  // namespace voxmelo
