/*
 * Moves or thins a whole grid of bar starts at once, each function returning a new vector.
 * ShiftBars moves every start by a fraction of a bar and reads its new place off the grid by
 * interpolating. DoubleBars keeps every other start, and HalveBars adds a midpoint to each bar.
 */
#include "bars/grid_gestures.h"

#include <cmath>
#include <cstdlib>

namespace voxmelo::bars {

std::vector<double> ShiftBars(const std::vector<double>& starts, int beatsPerBar, int beats) {
    const std::size_t n = starts.size();
    // Fewer than two starts give no bar length to measure a beat by, so the grid comes back
    // unchanged.
    if (n < 2 || beats == 0 || beatsPerBar <= 0) {
        return starts;
    }
    // A bar start at a fractional bar index b: between the starts around it, and before the
    // first or after the last at the outer bars' lengths.
    const auto at = [&](double b) {
        if (b < 0.0) {
            return starts[0] + b * (starts[1] - starts[0]);
        }
        // Past the last start, the final bar's length carries on. For example, with starts
        // {0,2,4}, shifting 1 beat of 4 puts the last start at b=2.25, which gives 4+0.25*2=4.5.
        if (b >= double(n - 1)) {
            return starts[n - 1] + (b - double(n - 1)) * (starts[n - 1] - starts[n - 2]);
        }
        const auto i = static_cast<std::size_t>(std::floor(b));
        return starts[i] + (b - double(i)) * (starts[i + 1] - starts[i]);
    };
    std::vector<double> shifted;
    for (std::size_t i = 0; i < n; ++i) {
        shifted.push_back(at(double(i) + double(beats) / beatsPerBar));
    }
    return shifted;
}

std::vector<double> DoubleBars(const std::vector<double>& starts) {
    std::vector<double> doubled;
    // With an odd count, the last start is kept. With an even count, it is dropped.
    for (std::size_t i = 0; i < starts.size(); i += 2) {
        doubled.push_back(starts[i]);
    }
    return doubled;
}

std::vector<double> HalveBars(const std::vector<double>& starts) {
    std::vector<double> halved;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        halved.push_back(starts[i]);
        // The last start also gets a half bar after it, measured by the bar before it. A lone
        // start gets none.
        if (i + 1 < starts.size()) {
            halved.push_back(0.5 * (starts[i] + starts[i + 1]));
        } else if (i > 0) {
            halved.push_back(starts[i] + 0.5 * (starts[i] - starts[i - 1]));
        }
    }
    return halved;
}

}  // namespace voxmelo::bars
