// Tap values and the bar starts the analysis gives them, both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/placed_bars.h"
#include "analysis/window_plan.h"
#include "bars/tap_values.h"

namespace voxmelo::bars {
namespace {

// Bar starts go into a table and come back as tap positions in samples at 44100 Hz; a tap is a
// whole millisecond, so a start may move by up to half a millisecond, with 1e-9 left for rounding
// in the doubles.
TEST(TapValuesTest, TheAnalysisPlacesAWrittenTapAtItsBarStart) {
    for (int clickTiming : {0, 1, 37, 100}) {
        const std::vector<double> starts = {0.0, 0.0123, 0.5, 1.5, 61.2345, 3599.9996};
        const BeatTable beats = BeatsForBarStarts(starts, clickTiming, BeatTable{});
        const std::vector<double> samples = ComputeTapPositions(beats, clickTiming);
        ASSERT_EQ(samples.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_NEAR(samples[i] / 44100.0, starts[i], 0.0005 + 1e-9)
                << "click timing " << clickTiming << ", start " << starts[i];
        }
        EXPECT_EQ(BarStartsOfBeats(beats, clickTiming).size(), starts.size());
    }
}

TEST(TapValuesTest, ATapComesBackFromItsBarStart) {
    for (int clickTiming : {0, 50, 100}) {
        // Tap 1 lies before the 100 ms offset, so its bar start is negative, and it still comes
        // back unchanged.
        for (std::int32_t tap : {1, 100, 101, 2345, 180000, 7200000}) {
            EXPECT_EQ(TapForBarStart(BarStartOfTap(tap, clickTiming), clickTiming), tap);
        }
    }
    // A tap on the click with no shift starts its bar 100 ms before it.
    EXPECT_DOUBLE_EQ(BarStartOfTap(1100, 0), 1.0);
    EXPECT_EQ(TapForBarStart(1.0, 0), 1100);
}

TEST(TapValuesTest, EachAnalysisWritesTheNotesOfItsTapFromTheBarStartItWasGiven) {
    // Where each analysis' notes sound: the precise one where it reads the bar, the classic one
    // where the practice mix clicks.
    for (int clickTiming : {0, 1, 37, 100}) {
        for (const double start : {0.0123, 0.5, 1.5, 61.2345, 3599.9996}) {
            BeatTable beats{};
            beats[1] = TapForNotesFrom(start, clickTiming, Analysis::kClassic);
            EXPECT_NEAR(ClassicBarStarts(beats, clickTiming)[0] / 44100.0, start, 0.0005 + 1e-9)
                << "click timing " << clickTiming << ", start " << start;
            beats[1] = TapForNotesFrom(start, clickTiming, Analysis::kPrecise);
            // For the precise analysis the tap is the one the bar start itself gets, 100 ms after
            // it.
            EXPECT_EQ(beats[1], TapForBarStart(start, clickTiming));
            for (const Analysis analysis : {Analysis::kClassic, Analysis::kPrecise}) {
                EXPECT_NEAR(NotesFromOfTap(TapForNotesFrom(start, clickTiming, analysis),
                                           clickTiming, analysis),
                            start, 0.0005 + 1e-9);
            }
        }
    }
    // The classic tap has no 100 ms offset: 1.0 s gives 1000, and timing 25 adds 68 ms, since 25 ×
    // 120 = 3000 samples, the shift ComputeTapPositions' test shows per unit.
    EXPECT_EQ(TapForNotesFrom(1.0, 0, Analysis::kClassic), 1000);
    EXPECT_EQ(TapForNotesFrom(1.0, 25, Analysis::kClassic), 1068);
}

TEST(TapValuesTest, BeatTableKeepsTheCaptureStartAndWhatFits) {
    BeatTable previous{};
    previous[0] = 4321;
    previous[1] = 999;
    // Both starts before zero are dropped, and the last start, 239.0, lies far past what the table
    // can hold.
    std::vector<double> starts = {-0.5, -0.05};
    for (int i = 0; i < 120; ++i) {
        starts.push_back(1.0 + 2.0 * i);
    }
    // Entry 0 comes from the previous table and the rest from the starts, so the 999 in entry 1
    // gives way.
    const BeatTable beats = BeatsForBarStarts(starts, 0, previous);
    EXPECT_EQ(beats[0], 4321);
    EXPECT_EQ(beats[1], 1100) << "bar starts before the song are left out";
    // The table ends with the start 1.0 + 2.0 × (kBeatEntries − 2), as a tap 100 ms after it;
    // later starts are cut.
    EXPECT_EQ(beats[kBeatEntries - 1], 1100 + 2000 * (kBeatEntries - 2));
    EXPECT_EQ(BarStartsOfBeats(beats, 0).size(), std::size_t(kBeatEntries - 1));
    EXPECT_TRUE(BarStartsOfBeats(BeatTable{}, 0).empty());
}

}  // namespace
}  // namespace voxmelo::bars
