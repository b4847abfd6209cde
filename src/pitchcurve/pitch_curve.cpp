#include "pitchcurve/pitch_curve.h"

#include "musicdata/precise/pitch_frames.h"
#include "musicdata/precise/tuning.h"
#include "musicdata/precise/voice_signal.h"
#include "musicdata/precise/voicing.h"

namespace voxmelo {

static_assert(PitchCurve::kSongSamplesPerFrame == precise::kHopSamples * precise::kDecimation);

PitchCurve ComputePitchCurve(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const std::function<void(double)>& progress) {
    precise::VoiceSignal signal(song, firstByte, endByte);
    const auto frames = precise::FindPitchFrames(signal, progress);
    const precise::PitchTrack track =
        precise::DecodePitchTrack(frames, precise::GateFor(frames, noiseLevel));
    const precise::Tuning tuning = precise::EstimateTuning(track);
    PitchCurve curve;
    for (std::size_t i = 0; i < track.midi.size(); ++i) {
        if (track.midi[i] != precise::kUnvoiced) {
            curve.points.push_back({std::uint32_t(i), track.midi[i] - tuning.At(i)});
        }
    }
    return curve;
}

}  // namespace voxmelo
