#pragma once

#include <vector>

#include "noteeditor/bar_grid.h"

namespace voxmelo {

// A number in the bar-number strip: the bar it names, counted from 1, at the bar's start.
struct BarNumberMark {
    int number = 0;
    double seconds = 0;

    bool operator==(const BarNumberMark&) const = default;
};

// What the strip shows between `start` and `end` (seconds): the bars of the rhythm, or while
// bars are proposed (`proposed`, sorted) those alone, for the rhythm's are about to be replaced.
// When a number is wider than a bar, only every 2nd, 5th, 10th, ... bar is numbered.
std::vector<BarNumberMark> BarNumbersInView(const BarGrid& grid,
                                            const std::vector<double>& proposed, double start,
                                            double end, double secondsPerPixel, int labelPixels);

}  // namespace voxmelo
