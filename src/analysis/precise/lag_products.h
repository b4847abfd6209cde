#pragma once

#include <array>
#include <span>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {

// The lags the difference function needs, from 1 on.
inline constexpr int kProductLags = kMaxLag + 1;

// sums[i] = the sum over j < kSumSamples of frame[j] * frame[j + 1 + i]: each frame's
// correlation with itself at lags 1 to kProductLags. frame holds kFrameSamples samples.
std::array<double, kProductLags> SumLagProducts(std::span<const float> frame);

}  // namespace voxmelo::precise
