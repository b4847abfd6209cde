#pragma once

#include <vector>

#include "musicfiles/step_grid.h"

namespace voxmelo::precise {

// A note placed in the song: song samples first to end - 1 and its semitone (MIDI number).
struct TimedNote {
    double firstSample = 0.0;
    double endSample = 0.0;
    int semitone = 0;
};

// The note index (1 = C2 to 38 = C#5) of a semitone, moved into that range by whole octaves.
std::uint8_t NoteIndexInRange(int semitone);

// One row per bar of the taps (bar starts in song samples, as ComputeTapPositions gives them;
// the last bar is as long as the one before), stepsPerBar steps of equal length each. A step
// gets the note that covers most of it, or a rest when silence covers more. When a note
// follows another of the same pitch the earlier one gives up its last step to a rest, so that
// the two stay two notes in the note text.
StepNoteTable PlaceNotesOnSteps(const std::vector<TimedNote>& notes,
                                const std::vector<double>& taps, int stepsPerBar);

}  // namespace voxmelo::precise
