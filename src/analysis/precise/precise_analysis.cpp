#include "analysis/precise/precise_analysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/bar_alignment.h"
#include "analysis/precise/pitch_frames.h"
#include "analysis/precise/step_placement.h"
#include "analysis/precise/tuning.h"
#include "analysis/precise/voice_signal.h"
#include "analysis/precise/voicing.h"

namespace voxmelo::precise {

namespace {

constexpr double kSongSamplesPerFrame = double(kHopSamples) * kDecimation;
// Half a semitone, less a margin: a frequency this far from a semitone still rounds to it.
constexpr double kBandSemitones = 0.45;

}  // namespace

NoteAsSung AsSung(const SungNote& note) {
    // The pitch as sung, kept within the band of the semitone decided for it, so that the
    // frequency names the same note as the semitone does.
    const double midi = std::clamp(double(note.midi), note.semitone - kBandSemitones,
                                   note.semitone + kBandSemitones);
    return {double(note.firstFrame) * kFrameSeconds,
            double(note.endFrame - note.firstFrame) * kFrameSeconds,
            440.0 * std::exp2((midi - 69.0) / 12.0), note.semitone};
}

SongAnalysis AnalyseSong(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                         int noiseLevel, const std::function<void(double)>& progress) {
    VoiceSignal signal(song, firstByte, endByte);
    const std::vector<PitchFrame> frames = FindPitchFrames(signal, progress);
    SongAnalysis analysis;
    analysis.track = DecodePitchTrack(frames, GateFor(frames, noiseLevel));
    analysis.tuning = EstimateTuning(analysis.track);
    for (const SungNote& note : SegmentNotes(analysis.track, analysis.tuning)) {
        analysis.notes.push_back(AsSung(note));
    }
    return analysis;
}

std::vector<NoteAsSung> TranscribeSong(const ByteSource& song, std::uint64_t firstByte,
                                       std::uint64_t endByte, int noiseLevel,
                                       const std::function<void(double)>& progress) {
    return AnalyseSong(song, firstByte, endByte, noiseLevel, progress).notes;
}

StepNoteTable PreciseStepNotes(const ByteSource& song, std::uint64_t dataOffset,
                               const std::vector<double>& taps, int stepsPerBar, int noiseLevel,
                               const std::function<void(double)>& progress) {
    // The song is read to a second past the end of the last bar.
    double lastEnd = 0.0;
    if (!taps.empty()) {
        lastEnd = taps.back() + (taps.size() > 1 ? taps.back() - taps[taps.size() - 2] : 0.0);
    }
    const double endSample = std::max(0.0, lastEnd) + kSongRate;
    const std::uint64_t endByte = dataOffset + 2 * static_cast<std::uint64_t>(endSample);
    const SongAnalysis analysis = AnalyseSong(song, dataOffset, endByte, noiseLevel, progress);
    std::vector<TimedNote> timed;
    for (const NoteAsSung& note : analysis.notes) {
        const double first = std::round(note.onsetSeconds / kFrameSeconds) * kSongSamplesPerFrame;
        timed.push_back(
            {first, first + std::round(note.durationSeconds / kFrameSeconds) * kSongSamplesPerFrame,
             note.semitone});
    }
    return PlaceNotesOnSteps(timed, AlignBarsToOnsets(taps, timed), stepsPerBar);
}

}  // namespace voxmelo::precise
