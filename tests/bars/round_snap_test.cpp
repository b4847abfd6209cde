// A round of taps moved onto the singing, tap by tap, in tap values.
#include <gtest/gtest.h>

#include "bars/round_snap.h"
#include "bars/tap_values.h"

namespace voxmelo::bars {
namespace {

using Note = precise::NoteAsSung;

// Half notes of a steady song at 2 s bars: a long note on each bar start, a short one between.
std::vector<Note> SteadySong() {
    std::vector<Note> notes;
    for (int bar = 0; bar < 6; ++bar) {
        notes.push_back({0.5 + 2.0 * bar, 0.9, 220.0, 57});
        notes.push_back({1.5 + 2.0 * bar, 0.2, 247.0, 59});
    }
    return notes;
}

struct RoundCase {
    const char* name;
    int clickTiming;
    double lateSeconds;
    Analysis analysis;
};

class RoundSnapTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundSnapTest, EveryTapIsStoredWhereTheAnalysisWritesTheNotesFromTheOnset) {
    const RoundCase& c = GetParam();
    const std::vector<Note> notes = SteadySong();
    std::vector<std::int32_t> taps;
    for (int bar = 0; bar < 5; ++bar) {
        taps.push_back(TapForBarStart(0.5 + 2.0 * bar + c.lateSeconds, c.clickTiming));
    }
    const std::vector<std::int32_t> snapped = SnapRound(notes, taps, c.clickTiming, c.analysis);
    ASSERT_EQ(snapped.size(), taps.size());
    // The classic analysis reads a tap 100 ms later than the precise one does.
    const std::int32_t classicEarlier = c.analysis == Analysis::kClassic ? 100 : 0;
    for (std::size_t bar = 0; bar < taps.size(); ++bar) {
        const double onset = 0.5 + 2.0 * double(bar);
        EXPECT_EQ(snapped[bar], TapForBarStart(onset, c.clickTiming) - classicEarlier)
            << "bar " << bar;
        EXPECT_EQ(snapped[bar], TapForNotesFrom(onset, c.clickTiming, c.analysis));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, RoundSnapTest,
    ::testing::Values(RoundCase{"late", 0, 0.080, Analysis::kPrecise},
                      RoundCase{"early", 0, -0.060, Analysis::kPrecise},
                      RoundCase{"lateWithClickShift", 30, 0.100, Analysis::kPrecise},
                      RoundCase{"onTime", 12, 0.0, Analysis::kPrecise},
                      RoundCase{"classicLate", 0, 0.080, Analysis::kClassic},
                      RoundCase{"classicEarly", 0, -0.060, Analysis::kClassic},
                      RoundCase{"classicLateWithClickShift", 30, 0.100, Analysis::kClassic},
                      RoundCase{"classicOnTime", 12, 0.0, Analysis::kClassic}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundSnap, TapsWithNoOnsetNearOrBeforeTheSongStay) {
    const std::vector<Note> notes = SteadySong();
    // A tap before the song's first sample (its bar would start before it), one in a long gap
    // and one past the singing.
    const std::vector<std::int32_t> taps = {50, TapForBarStart(1.0, 0), TapForBarStart(30.0, 0)};
    for (const Analysis analysis : {Analysis::kClassic, Analysis::kPrecise}) {
        EXPECT_EQ(SnapRound(notes, taps, 0, analysis), taps);
    }
}

TEST(RoundSnap, TheTempoOfTheSnappedBarsBeforeDecidesBetweenTwoOnsets) {
    // Bars at 0.7 and 2.7; the third tap has two equal onsets 100 ms either side: the one in
    // line with the bars before wins (the earlier one would win a tie).
    const std::vector<Note> notes = {{0.7, 0.9, 220.0, 57}, {2.7, 0.9, 220.0, 57},
                                     {4.5, 0.6, 220.0, 57}, {4.7, 1.7, 220.0, 57},
                                     {6.5, 0.9, 220.0, 57}, {8.5, 0.9, 220.0, 57}};
    const std::vector<std::int32_t> taps = {TapForBarStart(0.75, 0), TapForBarStart(2.75, 0),
                                            TapForBarStart(4.6, 0)};
    const std::vector<std::int32_t> snapped = SnapRound(notes, taps, 0, Analysis::kPrecise);
    EXPECT_EQ(snapped[2], TapForBarStart(4.7, 0));
}

}  // namespace
}  // namespace voxmelo::bars
