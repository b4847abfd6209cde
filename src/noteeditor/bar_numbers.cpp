/*
 * Picks the bar numbers to draw in a time window, either from the rhythm's bars or, when lines are
 * proposed, from a grid built on those alone. The numbers are thinned by a stride chosen from one
 * bar's width in pixels.
 */
#include "noteeditor/bar_numbers.h"

namespace voxmelo {

namespace {

// Every how many bars a number fits.
int BarNumberStride(double barPixels, int labelPixels) {
    for (int stride : {1, 2, 4, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        // The first stride whose bars span a label. With bars 12 px wide and a label 30 px wide,
        // strides 1 and 2 are too narrow and 4 (48 px) is enough.
        if (barPixels * stride >= labelPixels) {
            return stride;
        }
    }
    return 2000;
}

std::vector<BarNumberMark> NumbersOf(const BarGrid& bars, double start, double end,
                                     double secondsPerPixel, int labelPixels) {
    std::vector<BarNumberMark> marks;
    if (bars.bars() == 0) {
        return marks;
    }
    const int first = bars.FirstBarEndingAfter(start);
    // With the window past the last bar, bar 0's length sets the stride.
    const int measured = first < bars.bars() ? first : 0;
    const int stride = BarNumberStride(
        (bars.BarEnd(measured) - bars.BarStart(measured)) / secondsPerPixel, labelPixels);
    for (int bar = first; bar < bars.bars() && bars.BarStart(bar) < end; ++bar) {
        // Stride 4 numbers bars 1, 5, 9, ..., since indices 0, 4, 8 pass, counted from the song's
        // first bar.
        if (stride == 1 || bar % stride == 0) {
            marks.push_back({bar + 1, bars.BarStart(bar)});
        }
    }
    return marks;
}

}  // namespace

std::vector<BarNumberMark> BarNumbersInView(const BarGrid& grid,
                                            const std::vector<double>& proposed, double start,
                                            double end, double secondsPerPixel, int labelPixels) {
    if (!proposed.empty()) {
        return NumbersOf(BarGrid(proposed, grid.stepsPerBar()), start, end, secondsPerPixel,
                         labelPixels);
    }
    return NumbersOf(grid, start, end, secondsPerPixel, labelPixels);
}

}  // namespace voxmelo
