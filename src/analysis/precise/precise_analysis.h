#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/precise/note_segmenter.h"
#include "analysis/precise/tuning.h"
#include "analysis/precise/voicing.h"
#include "musicfiles/step_grid.h"

namespace voxmelo {

class ByteSource;

namespace precise {

// A note for checking and for export: when it begins and how long it lasts, in seconds from
// the start of the sample data, and its pitch as sung.
struct NoteAsSung {
    double onsetSeconds = 0.0;
    double durationSeconds = 0.0;
    double frequencyHz = 0.0;
    int semitone = 0;  // the meant semitone, tuning taken out (MIDI number)
};

// A note of the segmenter as sung, its frames counted from the first sample transcribed.
NoteAsSung AsSung(const SungNote& note);

// Everything the whole analysis finds: the pitch of every frame, the singer's tuning, the notes.
struct SongAnalysis {
    PitchTrack track;
    Tuning tuning;
    std::vector<NoteAsSung> notes;
};
SongAnalysis AnalyseSong(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                         int noiseLevel, const std::function<void(double)>& progress = {});

// The whole analysis of the 16-bit mono samples from firstByte to endByte (or the song's end):
// pitch candidates, voicing, tuning, notes. noiseLevel is the setting, 0 to 100.
std::vector<NoteAsSung> TranscribeSong(const ByteSource& song, std::uint64_t firstByte,
                                       std::uint64_t endByte, int noiseLevel,
                                       const std::function<void(double)>& progress = {});

// The step notes of the bars that the taps give (ComputeTapPositions): the song transcribed up
// to the end of the last bar and every step given the note that covers most of it.
StepNoteTable PreciseStepNotes(const ByteSource& song, std::uint64_t dataOffset,
                               const std::vector<double>& taps, int stepsPerBar, int noiseLevel,
                               const std::function<void(double)>& progress = {});

}  // namespace precise
}  // namespace voxmelo
