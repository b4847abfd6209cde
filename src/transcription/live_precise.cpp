#include "transcription/live_precise.h"

#include <limits>

#include "musicdata/precise/pitch_candidates.h"
#include "workfiles/byte_source.h"

namespace voxmelo::transcription {

LivePrecise::LivePrecise(int noiseLevel) : noiseLevel_(noiseLevel) {}

void LivePrecise::Feed(std::span<const std::int16_t> samples) {
    for (const std::int16_t sample : samples) {
        bytes_.push_back(static_cast<std::uint8_t>(sample & 0xff));
        bytes_.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xff));
    }
}

void LivePrecise::Finish() {
    const MemoryByteSource song(bytes_);
    const precise::SongAnalysis analysis =
        precise::AnalyseSong(song, 0, bytes_.size(), noiseLevel_);
    for (std::size_t t = 0; t < analysis.track.midi.size(); ++t) {
        frames_.push_back({double(t) * precise::kFrameSeconds, analysis.track.midi[t],
                           analysis.track.voicing[t], analysis.tuning.At(t)});
    }
    notes_ = analysis.notes;
    bytes_.clear();
}

double LivePrecise::FrameLatencySeconds() const {
    return std::numeric_limits<double>::infinity();
}

double LivePrecise::NoteLatencySeconds() const {
    return std::numeric_limits<double>::infinity();
}

}  // namespace voxmelo::transcription
