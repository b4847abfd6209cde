#include "analysis/window_plan.h"

#include <algorithm>
#include <cmath>

#include "analysis/music_timing.h"

namespace voxmelo {

namespace {

// Largest t with t * W <= limit, the product compared as a double as the window loop does.
// The result may be negative.
std::int64_t LastWindowStartingBy(double limit, int windowSamples) {
    const double clamped = std::clamp(limit, -kFarSamples, kFarSamples);
    std::int64_t t = static_cast<std::int64_t>(std::floor(clamped / windowSamples));
    while (static_cast<double>((t + 1) * windowSamples) <= clamped) {
        ++t;
    }
    while (static_cast<double>(t * windowSamples) > clamped) {
        --t;
    }
    return t;
}

void AddBar(std::vector<PlannedWindow>& plan, int bar, std::int64_t first, std::int64_t end) {
    const std::int64_t kept = std::min<std::int64_t>(end, first + kMaxWindowsPerBar);
    for (std::int64_t t = first; t < kept; ++t) {
        plan.push_back({t, bar});
    }
}

}  // namespace

std::vector<double> ComputeTapPositions(const BeatTable& beats, int clickTiming) {
    const double shift = clickTiming * kClickShiftSamplesPerUnit;
    std::vector<double> taps;
    for (int i = 0;; ++i) {
        const std::int64_t leadIn = std::int64_t{beats[i + 1]} - kTapLeadMs;
        taps.push_back(static_cast<double>(leadIn) * kSamplesPerMs - shift);
        if (i + 1 == kBeatEntries - 1 || beats[i + 2] == 0) {
            break;
        }
    }
    return taps;
}

std::vector<PlannedWindow> PlanWindows(const std::vector<double>& taps, int windowSamples) {
    std::vector<PlannedWindow> plan;
    const int lastBar = static_cast<int>(taps.size()) - 1;
    if (lastBar < 1) {
        return plan;
    }
    // Bar 0: the windows that start after the first tap and no later than the second.
    std::int64_t next = std::max<std::int64_t>(1, LastWindowStartingBy(taps[1], windowSamples) + 1);
    const std::int64_t firstOfBar0 =
        std::max<std::int64_t>(0, LastWindowStartingBy(taps[0], windowSamples) + 1);
    AddBar(plan, 0, firstOfBar0, next);

    // Middle bars get at least one window each.
    for (int bar = 1; bar < lastBar; ++bar) {
        const std::int64_t end =
            std::max(next + 1, LastWindowStartingBy(taps[bar + 1], windowSamples) + 1);
        AddBar(plan, bar, next, end);
        next = end;
    }

    // The last bar is as long as the one before it; its limit is truncated to an integer.
    const double limit = std::trunc(
        std::clamp(taps[lastBar] + (taps[lastBar] - taps[lastBar - 1]), -kFarSamples, kFarSamples));
    const std::int64_t end = std::max(next + 1, LastWindowStartingBy(limit, windowSamples) + 1);
    AddBar(plan, lastBar, next, end);
    return plan;
}

}  // namespace voxmelo
