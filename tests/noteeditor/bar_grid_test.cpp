/*
 * Checks BarGrid on bar starts of 1, 3 and 6 s with 12 steps a bar: the time of a step, the step
 * holding a time, the nearest step boundary within a bar, and the first bar ending after a time.
 */
#include "noteeditor/bar_grid.h"

#include <gtest/gtest.h>

namespace voxmelo {
namespace {

TEST(BarGrid, MapsStepsToTimesAndBack) {
    // Bars of 2 s, then 3 s; the last lasts as long as the one before it.
    const BarGrid grid({1.0, 3.0, 6.0}, 12);
    // The last bar, from 6 s, lasts 3 s like the one before it, so it ends at 9.
    EXPECT_DOUBLE_EQ(grid.BarEnd(2), 9.0);
    EXPECT_DOUBLE_EQ(grid.StepTime(0, 6), 2.0);
    EXPECT_DOUBLE_EQ(grid.StepTime(1, 12), 6.0);
    // Bar 2's steps are 3/12 = 0.25 s, so step 4 is at 6 + 1 = 7 s.
    EXPECT_DOUBLE_EQ(grid.StepTime(2, 4), 7.0);
    struct Case {
        double seconds;
        std::optional<std::pair<int, int>> step;
    };
    // Times before 1.0 or from 9.0 on fall outside every bar; 2.99 lies (2.99 - 1) / 2 * 12 =
    // 11.94 steps in, so it is step 11.
    for (const Case& c :
         {Case{0.99, std::nullopt}, Case{1.0, {{0, 0}}}, Case{2.99, {{0, 11}}}, Case{3.0, {{1, 0}}},
          Case{5.9, {{1, 11}}}, Case{8.99, {{2, 11}}}, Case{9.0, std::nullopt}}) {
        SCOPED_TRACE(c.seconds);
        const auto step = grid.StepAt(c.seconds);
        ASSERT_EQ(step.has_value(), c.step.has_value());
        if (step) {
            EXPECT_EQ(step->bar, c.step->first);
            EXPECT_EQ(step->step, c.step->second);
        }
    }
    // Bar 1 has 0.25 s steps: 3.1 is 0.4 of a step (0), 3.2 is 0.8 (1), and 7.0, past the bar,
    // gives 12.
    EXPECT_EQ(grid.NearestStepBoundary(1, 3.1), 0);
    EXPECT_EQ(grid.NearestStepBoundary(1, 3.2), 1);
    EXPECT_EQ(grid.NearestStepBoundary(1, 7.0), 12);
    // A bar ending exactly at the time does not count, so 3.0 gives bar 1, and 9.0 gives 3, one
    // past the last bar.
    EXPECT_EQ(grid.FirstBarEndingAfter(0.0), 0);
    EXPECT_EQ(grid.FirstBarEndingAfter(3.0), 1);
    EXPECT_EQ(grid.FirstBarEndingAfter(8.5), 2);
    EXPECT_EQ(grid.FirstBarEndingAfter(9.0), 3);
}

}  // namespace
}  // namespace voxmelo
