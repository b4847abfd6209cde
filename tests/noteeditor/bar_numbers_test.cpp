/*
 * Checks which bar lines BarNumbersInView numbers between a start and an end time. While bars are
 * proposed, only the proposed lines are numbered, counted from the first proposed line; otherwise
 * the rhythm's bars are numbered. When a number is wider than a bar on screen, only every few bars
 * get one.
 */
#include "noteeditor/bar_numbers.h"

#include <gtest/gtest.h>

namespace voxmelo {
namespace {

using Marks = std::vector<BarNumberMark>;

// A rhythm of 2 s bars from 1 s; 0.01 s a pixel makes a bar 200 pixels wide.
const BarGrid kRhythm({1.0, 3.0, 5.0, 7.0, 9.0, 11.0}, 16);

TEST(BarNumbers, NumberTheProposedLinesAloneWhileBarsAreProposed) {
    struct Case {
        const char* name;
        BarGrid rhythm;
        std::vector<double> proposed;
        double start;
        double end;
        Marks expected;
    };
    // With proposals, the line at 2.0 is number 2 because 0.5 is the first proposed line; deleting
    // 3.5 makes 5.0 number 3.
    const Case cases[] = {
        {"the rhythm's bars in view",
         kRhythm,
         {},
         2.5,
         8.0,
         {{1, 1.0}, {2, 3.0}, {3, 5.0}, {4, 7.0}}},
        {"the proposed bars, none of the rhythm's",
         kRhythm,
         {0.5, 2.0, 3.5, 5.0, 6.5, 8.0, 9.5},
         2.5,
         8.0,
         {{2, 2.0}, {3, 3.5}, {4, 5.0}, {5, 6.5}}},
        // A deleted line renumbers every line after it.
        {"a line deleted",
         kRhythm,
         {0.5, 2.0, 5.0, 6.5, 8.0, 9.5},
         2.5,
         8.0,
         {{2, 2.0}, {3, 5.0}, {4, 6.5}}},
        {"proposed bars over a song without a rhythm",
         BarGrid(),
         {1.0, 2.0},
         0.0,
         3.0,
         {{1, 1.0}, {2, 2.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarNumbersInView(c.rhythm, c.proposed, c.start, c.end, 0.01, 30), c.expected);
    }
}

// At 0.1 s a pixel a 2 s bar is 20 pixels, so a 30-pixel number takes every second bar (1, 3, 5).
// At 0.5, bars of 4 pixels leave only bar 1 numbered. A 20-pixel number fits each 20-pixel bar.
TEST(BarNumbers, NumberOnlyEveryFewBarsWhenANumberIsWiderThanABar) {
    struct Case {
        double secondsPerPixel;
        int labelPixels;
        Marks expected;
    };
    // Bars of 2 s: 20 pixels at 0.1 s a pixel, 4 at 0.5.
    for (const Case& c :
         {Case{0.1, 30, {{1, 1.0}, {3, 5.0}, {5, 9.0}}}, Case{0.5, 30, {{1, 1.0}}},
          Case{0.1, 20, {{1, 1.0}, {2, 3.0}, {3, 5.0}, {4, 7.0}, {5, 9.0}, {6, 11.0}}}}) {
        SCOPED_TRACE(c.secondsPerPixel);
        EXPECT_EQ(BarNumbersInView(kRhythm, {}, 0.0, 20.0, c.secondsPerPixel, c.labelPixels),
                  c.expected);
    }
}

}  // namespace
}  // namespace voxmelo
