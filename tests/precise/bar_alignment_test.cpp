#include "analysis/precise/bar_alignment.h"

#include <gtest/gtest.h>

namespace voxmelo::precise {
namespace {

constexpr double kMs = 44.1;

// Bars of 2 s; a note on every downbeat at `lateMs` after the bar start, and one mid-bar.
std::vector<TimedNote> Downbeats(const std::vector<double>& taps, double lateMs) {
    std::vector<TimedNote> notes;
    for (double start : taps) {
        notes.push_back({start + lateMs * kMs, start + 900 * kMs, 60});
        notes.push_back({start + 1000 * kMs, start + 1900 * kMs, 62});
    }
    return notes;
}

const std::vector<double> kTaps = {0, 2000 * kMs, 4000 * kMs, 6000 * kMs, 8000 * kMs};

TEST(BarAlignment, MovesEveryBarByTheCommonLatency) {
    for (double late : {100.0, -60.0, 0.0, 140.0}) {
        const auto aligned = AlignBarsToOnsets(kTaps, Downbeats(kTaps, late));
        ASSERT_EQ(aligned.size(), kTaps.size());
        for (std::size_t b = 0; b < kTaps.size(); ++b) {
            EXPECT_NEAR(aligned[b], kTaps[b] + late * kMs, 1.0) << late;
        }
    }
}

TEST(BarAlignment, ABarStartingWithARestMovesNothing) {
    auto notes = Downbeats(kTaps, 100.0);
    // Bar 2 opens with a rest and a note a step later: the others decide.
    notes[4].firstSample += 125 * kMs;
    const auto aligned = AlignBarsToOnsets(kTaps, notes);
    EXPECT_NEAR(aligned[2], kTaps[2] + 100 * kMs, 1.0);
}

TEST(BarAlignment, KeepsTheTapsWhenFewBarsHaveAnOnsetNearby) {
    const std::vector<TimedNote> notes = {{kTaps[1] + 50 * kMs, kTaps[1] + 500 * kMs, 60},
                                          {kTaps[3] + 700 * kMs, kTaps[3] + 900 * kMs, 62}};
    EXPECT_EQ(AlignBarsToOnsets(kTaps, notes), kTaps);
    EXPECT_EQ(AlignBarsToOnsets(kTaps, {}), kTaps);
    EXPECT_TRUE(AlignBarsToOnsets({}, notes).empty());
}

}  // namespace
}  // namespace voxmelo::precise
