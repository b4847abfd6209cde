/*
 * Maps seconds to bars and steps from sorted bar starts. Each bar ends at the next start, the last
 * one a previous bar's length after its own, and its span splits into equal steps.
 */
#include "noteeditor/bar_grid.h"

#include <algorithm>
#include <cmath>

namespace voxmelo {

BarGrid::BarGrid(std::vector<double> barStarts, int stepsPerBar)
    : starts_(std::move(barStarts)), stepsPerBar_(std::max(1, stepsPerBar)) {}

double BarGrid::BarEnd(int bar) const {
    const std::size_t i = std::size_t(bar);
    if (i + 1 < starts_.size()) {
        return starts_[i + 1];
    }
    // Starts {0, 2, 5}: the last bar ends at 8. A lone bar ends at its own start, so it has no
    // length.
    return i > 0 ? 2 * starts_[i] - starts_[i - 1] : starts_[i];
}

double BarGrid::StepTime(int bar, int step) const {
    const double start = BarStart(bar);
    return start + (BarEnd(bar) - start) * step / stepsPerBar_;
}

std::optional<BarGrid::Step> BarGrid::StepAt(double seconds) const {
    if (starts_.empty() || seconds < starts_.front()) {
        return std::nullopt;
    }
    const int bar =
        int(std::upper_bound(starts_.begin(), starts_.end(), seconds) - starts_.begin()) - 1;
    const double start = BarStart(bar);
    const double length = BarEnd(bar) - start;
    if (length <= 0.0 || seconds >= start + length) {
        return std::nullopt;
    }
    // The min keeps rounding from yielding stepsPerBar for an instant just short of the bar's end.
    const int step = std::min(stepsPerBar_ - 1, int((seconds - start) / length * stepsPerBar_));
    return Step{bar, step};
}

int BarGrid::NearestStepBoundary(int bar, double seconds) const {
    const double start = BarStart(bar);
    const double length = BarEnd(bar) - start;
    if (length <= 0.0) {
        return 0;
    }
    return std::clamp(int(std::lround((seconds - start) / length * stepsPerBar_)), 0, stepsPerBar_);
}

int BarGrid::FirstBarEndingAfter(double seconds) const {
    int bar = int(std::upper_bound(starts_.begin(), starts_.end(), seconds) - starts_.begin());
    // Begins at the bar holding the instant, or bar 0 before the first, and walks past the bars
    // that end at or before it.
    bar = std::max(0, bar - 1);
    while (bar < bars() && BarEnd(bar) <= seconds) {
        ++bar;
    }
    return bar;
}

}  // namespace voxmelo
