#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace voxmelo {

// Both passes' 38 probes side by side (76), padded to whole vector blocks.
inline constexpr int kProbeLanes = 80;

// Cosine and sine sums of every probe for a group of windows of `count` samples each:
// sums[2 * w] holds window w's cosine sums, sums[2 * w + 1] its sine sums, one per lane. Each
// sum adds x[n] * cos((n * v) * c) over n in sample order, with the libm values, so it is
// bit-identical to the term-by-term sum; vector lanes only run independent sums side by side.
void AccumulateProbeSums(std::span<const double* const> windows, int count,
                         std::span<double[kProbeLanes]> sums);

// The kernel is chosen for the processor at run time: "avx512f", "avx2" or "baseline". Tests
// select each in turn; returns false when the processor lacks that instruction set.
bool SelectProbeKernel(std::string_view name);

}  // namespace voxmelo
