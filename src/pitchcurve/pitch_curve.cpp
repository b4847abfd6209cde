/*
 * Turns the precise transcriber's frames into a pitch curve. Unvoiced frames are dropped. Each
 * voiced frame's time in seconds becomes a frame index, and its pitch has the tuning taken out.
 */
#include "pitchcurve/pitch_curve.h"

#include <cmath>

#include "analysis/precise/pitch_candidates.h"
#include "transcription/transcriber.h"

namespace voxmelo {

// Keeps a curve frame equal to one analysis hop after decimation, so an index made here covers the
// same song samples that SecondsOfFrame assumes.
static_assert(PitchCurve::kSongSamplesPerFrame == precise::kHopSamples * precise::kDecimation);

PitchCurve ComputePitchCurve(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const std::function<void(double)>& progress) {
    const transcription::Transcription sung = transcription::MakeTranscriber("precise")->Transcribe(
        song, firstByte, endByte, noiseLevel, progress);
    PitchCurve curve;
    for (const transcription::PitchFrame& frame : sung.frames) {
        if (frame.midi != transcription::kUnvoiced) {
            // Seconds over the analysis frame length, rounded to the nearest index.
            const auto at = std::uint32_t(std::lround(frame.seconds / precise::kFrameSeconds));
            curve.points.push_back({at, frame.midi - frame.tuning});
        }
    }
    return curve;
}

}  // namespace voxmelo
