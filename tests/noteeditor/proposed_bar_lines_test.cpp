/*
 * Checks the functions that edit a sorted list of proposed bar-line times in seconds. A moved line
 * is clamped to kProposedLineGap from its neighbours and to between 0 and the song's length. An
 * added line is inserted in order, or refused when it crowds a line or falls outside the song. The
 * nearest line is found only within the given reach.
 */
#include "noteeditor/proposed_bar_lines.h"

#include <gtest/gtest.h>

namespace voxmelo {
namespace {

// Lines 2 s apart in a song of 10 s.
const std::vector<double> kLines = {1.0, 3.0, 5.0, 7.0};
constexpr double kSong = 10.0;

TEST(ProposedBarLines, AMovedLineStaysBetweenItsNeighboursAndInTheSong) {
    struct Case {
        const char* name;
        std::size_t line;
        double to;
        double expected;
    };
    for (const Case& c :
         {Case{"freely", 1, 3.4, 3.4}, Case{"onto the next", 1, 5.0, 5.0 - kProposedLineGap},
          Case{"past the one before", 2, 0.5, 3.0 + kProposedLineGap},
          Case{"the first before the song", 0, -2.0, 0.0},
          Case{"the last past the song", 3, 12.0, kSong}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> expected = kLines;
        expected[c.line] = c.expected;
        EXPECT_EQ(MovedLine(kLines, c.line, c.to, kSong), expected);
    }
}

TEST(ProposedBarLines, AnAddedLineGoesInOrderUnlessItCrowdsAnother) {
    EXPECT_EQ(WithLine(kLines, 4.0, kSong), (std::vector<double>{1.0, 3.0, 4.0, 5.0, 7.0}));
    EXPECT_EQ(WithLine(kLines, 0.2, kSong), (std::vector<double>{0.2, 1.0, 3.0, 5.0, 7.0}));
    EXPECT_EQ(WithLine({}, 2.0, kSong), (std::vector<double>{2.0}));
    // 3.1 and 2.9 lie 0.1 s from the line at 3.0, and -0.1 and 10.5 fall outside 0 to 10 s; each
    // comes back empty.
    for (double refused : {3.1, 2.9, -0.1, 10.5}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(WithLine(kLines, refused, kSong));
    }
    EXPECT_EQ(WithoutLine(kLines, 0), (std::vector<double>{3.0, 5.0, 7.0}));
}

TEST(ProposedBarLines, TheNearestLineWithinReach) {
    EXPECT_EQ(NearestLine(kLines, 3.9, 0.2), std::nullopt);
    EXPECT_EQ(NearestLine(kLines, 3.9, 1.0), std::size_t{1});
    EXPECT_EQ(NearestLine(kLines, 4.1, 1.0), std::size_t{2});
    EXPECT_EQ(NearestLine(kLines, 0.0, 1.0), std::size_t{0});
    // Reach is inclusive: 9.0 is exactly 2.0 s from 7.0 and still finds it.
    EXPECT_EQ(NearestLine(kLines, 9.0, 2.0), std::size_t{3});
    EXPECT_EQ(NearestLine({}, 1.0, 5.0), std::nullopt);
}

}  // namespace
}  // namespace voxmelo
