#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "musicfiles/step_grid.h"

namespace voxmelo::recording {

// The notes heard so far on the take's bars (seconds from its first sample), each step getting
// the note that covers most of it as the creation places them; bars after the last note heard
// stay out.
StepNoteTable NotesOnTakeSteps(const std::vector<precise::NoteAsSung>& notes,
                               const std::vector<double>& barStarts, int stepsPerBar);

// A run of steps of one note, as the music table lists it.
struct StepNote {
    int bar = 0;   // from 0
    int step = 0;  // from 0
    int steps = 0;
    int noteIndex = 0;  // 1 (C2) to 38 (C#5)
    bool operator==(const StepNote&) const = default;
};
std::vector<StepNote> StepNotesOf(const StepNoteTable& table, int stepsPerBar);

}  // namespace voxmelo::recording
