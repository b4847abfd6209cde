#include "analysis/precise_steps.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/bar_alignment.h"
#include "analysis/precise/pitch_candidates.h"
#include "analysis/precise/precise_analysis.h"
#include "analysis/precise/step_placement.h"
#include "analysis/precise/voice_signal.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

namespace {

constexpr double kSongSamplesPerFrame = double(precise::kHopSamples) * precise::kDecimation;

// A transcribed time back on the frame it was counted from, so that the note lies on exactly
// the samples the analysis gave it.
double FrameSample(double seconds) {
    return std::round(seconds / precise::kFrameSeconds) * kSongSamplesPerFrame;
}

}  // namespace

PreciseSteps PlacePreciseSteps(const ByteSource& song, std::uint64_t dataOffset,
                               const std::vector<double>& taps, int stepsPerBar, int noiseLevel,
                               const std::function<void(double)>& progress) {
    // The song is read to a second past the end of the last bar, as PreciseStepNotes reads it.
    double lastEnd = 0.0;
    if (!taps.empty()) {
        lastEnd = taps.back() + (taps.size() > 1 ? taps.back() - taps[taps.size() - 2] : 0.0);
    }
    const double endSample = std::max(0.0, lastEnd) + kSongRate;
    const std::uint64_t endByte = dataOffset + 2 * static_cast<std::uint64_t>(endSample);
    return PlaceSungNotes(precise::TranscribeSong(song, dataOffset, endByte, noiseLevel, progress),
                          taps, stepsPerBar);
}

PreciseSteps PlaceSungNotes(const std::vector<precise::NoteAsSung>& notes,
                            const std::vector<double>& taps, int stepsPerBar) {
    std::vector<precise::TimedNote> timed;
    for (const precise::NoteAsSung& note : notes) {
        const double first = FrameSample(note.onsetSeconds);
        timed.push_back({first, first + FrameSample(note.durationSeconds), note.semitone});
    }
    PreciseSteps placed;
    placed.barStarts = precise::AlignBarsToOnsets(taps, timed);
    placed.steps = precise::PlaceNotesOnSteps(timed, placed.barStarts, stepsPerBar);
    return placed;
}

}  // namespace voxmelo
