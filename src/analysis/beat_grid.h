#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/pitch_estimator.h"
#include "analysis/window_plan.h"

namespace voxmelo {

class ByteSource;

struct WindowResult {
    std::int32_t note = 0;
    std::int32_t clarity = 0;
};

struct BarAnalysis {
    std::vector<std::vector<WindowResult>> rows;  // one per bar, up to 128 windows each
    std::array<std::int32_t, 2> passTotals{};
    int chosenPass = 1;
};

// The pitch estimates of the planned windows in both passes, computed on `threads` threads
// (0: one per core); the result does not depend on the thread count. Samples past the song's
// end are silence; windows beyond the end found by one read are not read. progress, when given,
// receives the share of windows done, from the calling thread.
std::vector<std::array<PitchEstimate, 2>> EstimateWindows(
    const ByteSource& song, std::uint64_t dataOffset, int windowSamples,
    const std::vector<PlannedWindow>& plan, int threads,
    const std::function<void(double)>& progress = {});

// Sorts the estimates into bars and keeps the pass with the larger clarity total (pass 1 on a
// tie).
BarAnalysis ChoosePass(const std::vector<PlannedWindow>& plan,
                       const std::vector<std::array<PitchEstimate, 2>>& estimates, int bars);

}  // namespace voxmelo
