#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "musicdata/beat_grid.h"

namespace voxmelo {

inline constexpr std::uint8_t kRest = 255;
inline constexpr int kMaxStepsPerBar = 16;

// One row per bar; the first Q bytes are the steps: a note index or kRest.
using StepRow = std::array<std::uint8_t, kMaxStepsPerBar>;
using StepNoteTable = std::vector<StepRow>;

// A non-zero meter byte gives 12 steps; a zero byte, or an empty meter file, 16.
int StepsPerBar(std::optional<std::uint8_t> meterByte);

// b[0] to b[Q]: the window at which each step begins, and the end. Step l holds the windows
// b[l - 1] <= k < b[l]; with fewer windows than steps the last steps hold none.
std::array<int, kMaxStepsPerBar + 1> StepBoundaries(int windowCount, int steps);

// Note or rest for every step: the clearest window of the step decides, against a threshold
// that grows with the noise level and the note. A step without windows is a rest.
StepNoteTable DecideStepNotes(const std::vector<std::vector<WindowResult>>& rows, int steps,
                              int noiseLevel);

}  // namespace voxmelo
