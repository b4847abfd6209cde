/*
 * Checks the axis that maps a song's seconds onto a pixel width. Zooming keeps the instant under a
 * pixel in place, bounded by a shortest span and the song. Scrolling clamps the start, and
 * bringing an instant into view scrolls only when it is outside.
 */
#include "noteeditor/time_axis.h"

#include <gtest/gtest.h>

namespace voxmelo {
namespace {

TEST(TimeAxis, ZoomsAroundAnInstantWithinTheShortestSpanAndTheSong) {
    struct Case {
        const char* name;
        double song;
        double factor;
        double x;
        double span;   // after the zoom
        double start;  // after the zoom
    };
    // With 1000 px over 100 s, zooming by 0.5 at x 500 keeps 50 s under that pixel: span 50, start
    // 50 - 25 = 25. Clamped to 2 s, the same instant gives start 49.
    const Case cases[] = {
        {"in around the middle", 100.0, 0.5, 500.0, 50.0, 25.0},
        {"in at the left edge", 100.0, 0.5, 0.0, 50.0, 0.0},
        {"in at the right edge", 100.0, 0.5, 1000.0, 50.0, 50.0},
        {"no shorter than 2 s", 100.0, 0.001, 500.0, 2.0, 49.0},
        {"out no further than the song", 100.0, 4.0, 300.0, 100.0, 0.0},
        {"a song shorter than 2 s", 1.5, 0.1, 500.0, 1.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeAxis axis;
        axis.SetWidth(1000);
        axis.SetSong(c.song);
        axis.Zoom(c.factor, c.x);
        EXPECT_DOUBLE_EQ(axis.span(), c.span);
        EXPECT_DOUBLE_EQ(axis.start(), c.start);
    }
}

TEST(TimeAxis, ScrollsWithinTheSongAndBringsAnInstantIntoView) {
    TimeAxis axis;
    axis.SetWidth(800);
    axis.SetSong(60.0);
    axis.Zoom(0.1, 0.0);  // 6 s from 0
    EXPECT_DOUBLE_EQ(axis.XOf(3.0), 400.0);
    EXPECT_DOUBLE_EQ(axis.SecondsAt(200.0), 1.5);
    axis.ScrollTo(-5.0);
    EXPECT_DOUBLE_EQ(axis.start(), 0.0);
    axis.ScrollTo(100.0);
    EXPECT_DOUBLE_EQ(axis.start(), 54.0);
    axis.BringIntoView(56.0);
    EXPECT_DOUBLE_EQ(axis.start(), 54.0);
    axis.BringIntoView(10.0);
    // An instant before the view ends up 5% of the 6 s span, 0.3 s, from the left.
    EXPECT_DOUBLE_EQ(axis.start(), 10.0 - 6.0 * 0.05);
    axis.BringIntoView(16.0);
    EXPECT_LE(axis.start(), 16.0);
    EXPECT_GT(axis.start() + axis.span(), 16.0);
}

}  // namespace
}  // namespace voxmelo
