// A round of taps moved onto the singing, tap by tap, in tap values.
#include <gtest/gtest.h>

#include <cmath>

#include "bars/round_snap.h"
#include "bars/tap_values.h"
#include "field_song.h"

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
    const std::vector<std::int32_t> snapped =
        SnapRound(notes, taps, c.clickTiming, 16, c.analysis).taps;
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

TEST(RoundSnap, TapsWithNoOnsetNearKeepTheLatenessAndThoseBeforeTheSongStay) {
    const std::vector<Note> notes = SteadySong();
    // Taps 120 ms late on four bars, then one in a long gap, one past the singing, and first a
    // tap before the song's first sample (its bar would start before it).
    std::vector<std::int32_t> taps = {50};
    for (int bar = 0; bar < 4; ++bar) {
        taps.push_back(std::int32_t(std::lround(1000.0 * (0.62 + 2.0 * bar))));
    }
    taps.push_back(9120);
    taps.push_back(30120);
    for (const Analysis analysis : {Analysis::kClassic, Analysis::kPrecise}) {
        const SnappedRound round = SnapRound(notes, taps, 0, 16, analysis);
        EXPECT_NEAR(round.lateness, 0.12, 0.002);
        EXPECT_EQ(round.taps[0], 50);
        EXPECT_EQ(round.taps[5], TapForNotesFrom(9.0, 0, analysis));
        EXPECT_EQ(round.taps[6], TapForNotesFrom(30.0, 0, analysis));
    }
}

// Whatever the click timing says, taps that came on time, 250 ms late or a little early land on
// the sung bar starts, never on another beat.
TEST(RoundSnap, LearnsTheTappersLatenessWhateverTheClickTimingSays) {
    // Four beats to a 2 s bar: a long note on its first beat after a short rest, onsets on the
    // third beat and half a beat later.
    std::vector<Note> notes;
    for (int bar = 0; bar < 8; ++bar) {
        const double start = 0.5 + 2.0 * bar;
        notes.push_back({start, 0.9, 220.0, 57});
        notes.push_back({start + 1.0, 0.4, 247.0, 59});
        notes.push_back({start + 1.5, 0.3, 262.0, 60});
    }
    for (const int clickTiming : {0, 100}) {
        for (const double late : {0.0, 0.25, -0.06}) {
            std::vector<std::int32_t> taps;
            for (int bar = 0; bar < 8; ++bar) {
                const double jitter = (bar % 3 - 1) * 0.03;
                taps.push_back(
                    std::int32_t(std::lround(1000.0 * (0.5 + 2.0 * bar + late + jitter))));
            }
            const SnappedRound round = SnapRound(notes, taps, clickTiming, 16, Analysis::kPrecise);
            EXPECT_NEAR(round.lateness, late, 0.035) << clickTiming << " " << late;
            for (int bar = 0; bar < 8; ++bar) {
                EXPECT_NEAR(
                    NotesFromOfTap(round.taps[std::size_t(bar)], clickTiming, Analysis::kPrecise),
                    0.5 + 2.0 * bar, 0.002)
                    << clickTiming << " " << late << " bar " << bar;
            }
        }
    }
}

// Songs of another making than the snap's (field_song.h), their notes as meant: a tapper up to
// 300 ms late, at any tempo, is read as late on the bar starts, not early on the beat or half
// beat before them, and nearly every tap then starts its bar within 70 ms of the sung one.
TEST(RoundSnap, TapsOfSongsOfEveryKindLandOnTheirBarStarts) {
    struct KindCase {
        const char* name;
        double slowestBpm;
        double fastestBpm;
        std::vector<int> meters;
    };
    const KindCase cases[] = {{"fast", 140.0, 180.0, {1, 2}},
                              {"six eight", 60.0, 150.0, {3}},
                              {"two four", 60.0, 150.0, {0}},
                              {"any", 50.0, 180.0, {0, 1, 2, 3}}};
    for (const KindCase& c : cases) {
        testing::FieldKind kind{c.name};
        kind.slowestBpm = c.slowestBpm;
        kind.fastestBpm = c.fastestBpm;
        kind.meters = c.meters;
        std::size_t taps = 0;
        std::size_t landed = 0;
        for (std::uint32_t seed = 500000; seed < 500000 + 10 * 37; seed += 37) {
            const testing::FieldSong song = testing::ComposeFieldSong(kind, seed);
            std::vector<Note> notes;
            for (const testing::MeantNote& meant : song.sung) {
                notes.push_back({meant.onset, meant.duration, 0.0, meant.semitone});
            }
            const SnappedRound round = SnapRound(notes, song.taps, song.clickTiming,
                                                 song.meter.stepsPerBar, Analysis::kPrecise);
            EXPECT_NEAR(round.lateness, song.lateness, 0.06) << c.name << ", seed " << seed;
            for (std::size_t i = 0; i < round.taps.size(); ++i) {
                const double start =
                    NotesFromOfTap(round.taps[i], song.clickTiming, Analysis::kPrecise);
                landed += std::abs(start - song.tappedBars[i]) <= 0.07 ? 1 : 0;
            }
            taps += round.taps.size();
        }
        EXPECT_GE(double(landed), 0.95 * double(taps)) << c.name;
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
    const std::vector<std::int32_t> snapped =
        SnapRound(notes, taps, 0, 16, Analysis::kPrecise).taps;
    EXPECT_EQ(snapped[2], TapForBarStart(4.7, 0));
}

}  // namespace
}  // namespace voxmelo::bars
