#pragma once

// How found bar starts compare with true ones, for the bar evaluations.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace voxmelo::testing {

// Matches estimated to reference events one to one within the window, as the beat F-measure
// does: with events over twice the window apart, the nearest free match is the best one.
inline double FMeasure(const std::vector<double>& reference, const std::vector<double>& estimated,
                       double window = 0.07) {
    if (reference.empty() && estimated.empty()) {
        return 1.0;
    }
    std::vector<bool> used(estimated.size(), false);
    int matched = 0;
    for (double r : reference) {
        int best = -1;
        for (std::size_t i = 0; i < estimated.size(); ++i) {
            if (!used[i] && std::abs(estimated[i] - r) <= window &&
                (best < 0 ||
                 std::abs(estimated[i] - r) < std::abs(estimated[std::size_t(best)] - r))) {
                best = int(i);
            }
        }
        if (best >= 0) {
            used[std::size_t(best)] = true;
            ++matched;
        }
    }
    return 2.0 * matched / double(reference.size() + estimated.size());
}

// The middle value (the upper of the two middle ones), 0 for none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The lengths of the bars between bar starts.
inline std::vector<double> Lengths(const std::vector<double>& starts) {
    std::vector<double> lengths;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        lengths.push_back(starts[i] - starts[i - 1]);
    }
    return lengths;
}

}  // namespace voxmelo::testing
