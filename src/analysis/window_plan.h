#pragma once

#include <cstdint>
#include <vector>

#include "musicfiles/count_file.h"

namespace voxmelo {

// Analysis positions of the taps in samples: T[i] stands for tap i + 1, placed kTapLeadMs
// before the click and moved earlier by the click timing. T has N + 1 entries, one per bar.
std::vector<double> ComputeTapPositions(const BeatTable& beats, int clickTiming);

// A bar keeps at most this many windows; later windows of the bar are not analysed.
inline constexpr int kMaxWindowsPerBar = 128;

// One window to analyse: window t covers samples t * W to t * W + W - 1.
struct PlannedWindow {
    std::int64_t index = 0;
    int bar = 0;
};

// The windows of every bar, laid end to end from the start of the sample data, in order.
// Computed arithmetically, so huge tap values cost nothing.
std::vector<PlannedWindow> PlanWindows(const std::vector<double>& tapPositions, int windowSamples);

}  // namespace voxmelo
