#pragma once

#include <array>
#include <vector>

#include "analysis/beat_grid.h"
#include "musicfiles/step_grid.h"

namespace voxmelo {

// b[0] to b[Q]: the window at which each step begins, and the end. Step l holds the windows
// b[l - 1] <= k < b[l]; with fewer windows than steps the last steps hold none.
std::array<int, kMaxStepsPerBar + 1> StepBoundaries(int windowCount, int steps);

// Note or rest for every step: the clearest window of the step decides, against a threshold
// that grows with the noise level and the note. A step without windows is a rest.
StepNoteTable DecideStepNotes(const std::vector<std::vector<WindowResult>>& rows, int steps,
                              int noiseLevel);

}  // namespace voxmelo
