#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace voxmelo {

// The notes the music data can hold: index 1 (C2) to 38 (C#5); index 34 is A4 = 440 Hz.
inline constexpr int kNoteCount = 38;

inline constexpr std::uint8_t kRest = 255;
inline constexpr int kMaxStepsPerBar = 16;

// One row per bar; the first Q bytes are the steps: a note index or kRest.
using StepRow = std::array<std::uint8_t, kMaxStepsPerBar>;
using StepNoteTable = std::vector<StepRow>;

}  // namespace voxmelo
