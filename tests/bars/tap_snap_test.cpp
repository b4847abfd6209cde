// Moving a tap's bar start onto the singing.
#include <gtest/gtest.h>

#include "bars/tap_snap.h"

namespace voxmelo::bars {
namespace {

using Note = precise::NoteAsSung;

TEST(TapSnapTest, MovesTheBarStartToTheStrongOnsetInReach) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        double barStart;
        // Bar starts already placed before barStart; 0.0 and 1.06 set a spacing of 1.06 s, so the
        // next start is expected near 2.12.
        std::vector<double> earlier;
        double expected;
    };
    const Note longAfterRest{2.08, 0.9, 220.0, 57};
    // Two short onsets around the start at 2.0: 1.92 is 80 ms early and 2.12 is 120 ms late, so
    // nearness alone picks 1.92.
    const std::vector<Note> twoShort = {{1.0, 0.5, 175.0, 53},
                                        {1.92, 0.15, 220.0, 57},
                                        {2.12, 0.15, 262.0, 60},
                                        {2.27, 0.5, 262.0, 60}};
    // Onsets 80 ms late and 100 ms early are taken, while ones 300 ms early and 200 ms late leave
    // the start at 2.0.
    const Case cases[] = {
        {"an onset 80 ms late", {longAfterRest}, 2.0, {}, 2.08},
        {"an onset 100 ms early", {{1.9, 0.9, 220.0, 57}}, 2.0, {}, 1.9},
        {"no onset in reach", {{1.7, 0.2, 220.0, 57}, {2.2, 0.9, 220.0, 57}}, 2.0, {}, 2.0},
        {"a long note beats a short one nearer",
         {{1.5, 0.48, 220.0, 57}, {1.98, 0.1, 247.0, 59}, {2.08, 0.9, 262.0, 60}},
         2.0,
         {},
         2.08},
        {"the nearer of two short notes", twoShort, 2.0, {}, 1.92},
        {"the one in the tempo's line", twoShort, 2.0, {0.0, 1.06}, 2.12},
        {"no notes at all", {}, 2.0, {0.0, 1.0}, 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SnapBarStart(c.notes, c.barStart, c.earlier), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace voxmelo::bars
