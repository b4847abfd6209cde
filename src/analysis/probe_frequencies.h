#pragma once

#include <array>

#include "musicfiles/step_grid.h"

namespace voxmelo {

// Degrees to radians with pi taken as 3.14159; the literal, not 3.14159 / 180 computed.
inline constexpr double kAngleFactor = 0.01745327777777778;

// Probe frequency of each of the 38 notes in degrees of phase per sample: pass 0 the
// semitones, pass 1 the points midway to the next semitone up.
extern const std::array<std::array<double, kNoteCount>, 2> kProbeDegreesPerSample;

}  // namespace voxmelo
