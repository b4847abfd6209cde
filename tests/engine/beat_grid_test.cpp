/*
 * Checks the chain from a beat table to pitch rows: ComputeTapPositions turns the taps after entry
 * 0 into sample positions, PlanWindows splits the song into numbered windows grouped by bar,
 * EstimateWindows gives two pitch passes per window and ChoosePass keeps the pass with the larger
 * clarity total. The plan is held against fixed cases, against the loop-by-loop LiteralPlan on
 * random taps, and against extreme tap values.
 */
#include "analysis/beat_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "workfiles/byte_source.h"

namespace voxmelo {
namespace {

// Entry 0 is the capture start and is not a tap; entries not given stay zero.
BeatTable Taps(std::initializer_list<std::int32_t> entries) {
    BeatTable beats{};
    std::copy(entries.begin(), entries.end(), beats.begin());
    return beats;
}

// Each bar's windows as [first, last] ranges of window indexes.
std::vector<std::pair<std::int64_t, std::int64_t>> BarRanges(const BeatTable& beats,
                                                             int clickTiming, int window) {
    const auto plan = PlanWindows(ComputeTapPositions(beats, clickTiming), window);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& w : plan) {
        if (static_cast<int>(ranges.size()) <= w.bar) {
            // A new bar opens an empty range [index, index − 1], so the contiguity check below
            // passes for its first window.
            ranges.resize(w.bar + 1, {w.index, w.index - 1});
        }
        EXPECT_EQ(w.index, ranges[w.bar].second + 1) << "windows of a bar are contiguous";
        ranges[w.bar].second = w.index;
    }
    return ranges;
}

TEST(TapPositions, HundredMillisecondsEarlierAndShiftedByTheClickTiming) {
    const auto taps = ComputeTapPositions(Taps({0, 1100, 2100, 3100, 4100}), 0);
    // 1100 ms less 100 ms is 1.0 s, or 44100 samples; entry 0 yields no position.
    EXPECT_EQ(taps, (std::vector<double>{44100.0, 88200.0, 132300.0, 176400.0}));
    const auto shifted = ComputeTapPositions(Taps({0, 1100, 2100}), 10);
    // Click timing 10 moves each position 1200 samples earlier.
    EXPECT_EQ(shifted, (std::vector<double>{44100.0 - 1200.0, 88200.0 - 1200.0}));
}

TEST(TapPositions, AFullTableStopsAtItsLastEntry) {
    BeatTable beats{};
    for (int i = 1; i < kBeatEntries; ++i) {
        beats[i] = 1000 * i;
    }
    EXPECT_EQ(ComputeTapPositions(beats, 0).size(), 95u);
}

TEST(PlanWindows, BarsAndTheirWindows) {
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    struct Case {
        const char* name;
        BeatTable beats;
        int window;
        Ranges expected;
    };
    // With 2205-sample windows and taps at 44100, 88200 and on, bar 0 takes windows with t × 2205
    // > 44100, from 21, until 40 × 2205 = 88200; the last bar runs to 176400 + 44100 = 220500,
    // window 100. A tap 20 ms after another still gives its bar window 41, and an 8 s bar 0
    // spanning 21 to 160 keeps 128, so bar 1 starts at 161.
    const Case cases[] = {
        {"four taps; the last bar as long as the one before",
         Taps({0, 1100, 2100, 3100, 4100}),
         2205,
         {{21, 40}, {41, 60}, {61, 80}, {81, 100}}},
        {"0.1 s windows",
         Taps({0, 1100, 2100, 3100, 4100}),
         4410,
         {{11, 20}, {21, 30}, {31, 40}, {41, 50}}},
        {"a tap closer than one window still gets one window",
         Taps({0, 1100, 2100, 2120, 3100}),
         2205,
         {{21, 40}, {41, 41}, {42, 60}, {61, 79}}},
        {"a first tap before 100 ms puts window 0 in bar 0",
         Taps({0, 50, 1100, 2100}),
         2205,
         {{0, 20}, {21, 40}, {41, 60}}},
        {"a bar keeps 128 windows, numbering goes on",
         Taps({0, 1100, 8100, 9100}),
         2205,
         {{21, 148}, {161, 180}, {181, 200}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BarRanges(c.beats, 0, c.window), c.expected) << c.name;
    }
}

// The window loops written out step by step, as the analysis walks the song.
std::vector<PlannedWindow> LiteralPlan(const std::vector<double>& taps, int w) {
    std::vector<PlannedWindow> plan;
    std::vector<int> perBar(taps.size());
    // Counts each bar's windows and drops those past kMaxWindowsPerBar, while t still advances, so
    // numbering goes on.
    const auto analyse = [&](std::int64_t t, int bar) {
        if (perBar[bar]++ < kMaxWindowsPerBar) {
            plan.push_back({t, bar});
        }
    };
    const int last = static_cast<int>(taps.size()) - 1;
    std::int64_t t = 0;
    // Bar 0 takes only windows starting strictly after the first tap; the do-while gives every bar
    // at least one window even when the next tap is nearer than w.
    do {
        if (double(t * w) > taps[0]) {
            analyse(t, 0);
        }
        ++t;
    } while (double(t * w) <= taps[1]);
    for (int bar = 1; bar < last; ++bar) {
        do {
            analyse(t, bar);
            ++t;
        } while (double(t * w) <= taps[bar + 1]);
    }
    // The last bar runs as long again as the bar before it, its end cut to whole samples.
    const auto limit = static_cast<std::int64_t>(taps[last] + (taps[last] - taps[last - 1]));
    do {
        analyse(t, last);
        ++t;
    } while (t * w <= limit);
    return plan;
}

TEST(PlanWindows, MatchesTheWindowLoopsOnRandomRhythms) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        BeatTable beats{};
        // From 2 up to 95 taps, the most the table holds.
        const int taps = std::uniform_int_distribution<int>(2, 95)(random);
        int time = std::uniform_int_distribution<int>(0, 3000)(random);
        for (int i = 1; i <= taps; ++i) {
            beats[i] = time;
            // Now and then a tap earlier than the one before it.
            time += std::uniform_int_distribution<int>(-2000, 9000)(random);
        }
        const int clickTiming = std::uniform_int_distribution<int>(0, 100)(random);
        const int window = round % 2 == 0 ? 2205 : 4410;
        const auto positions = ComputeTapPositions(beats, clickTiming);
        const auto fast = PlanWindows(positions, window);
        const auto literal = LiteralPlan(positions, window);
        ASSERT_EQ(fast.size(), literal.size()) << "round " << round;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i].index, literal[i].index) << "round " << round << " window " << i;
            ASSERT_EQ(fast[i].bar, literal[i].bar) << "round " << round << " window " << i;
        }
    }
}

TEST(PlanWindows, HugeOrUnsortedTapsStayBounded) {
    // Taps at the int32 limits and out of order must keep the plan bounded: four bars of at most
    // kMaxWindowsPerBar each, with rising indexes.
    const BeatTable cases[] = {
        Taps({0, 2147483647, -2147483647 - 1, 2147483647, 5}),
        Taps({0, -2147483647 - 1, 2147483647, -5, 2147483647}),
        Taps({0, 5000, 100, 3, 2147483000}),
    };
    for (const auto& beats : cases) {
        const auto plan = PlanWindows(ComputeTapPositions(beats, 100), 2205);
        EXPECT_LE(plan.size(), 4u * kMaxWindowsPerBar);
        for (std::size_t i = 1; i < plan.size(); ++i) {
            EXPECT_GT(plan[i].index, plan[i - 1].index);
        }
    }
}

TEST(ChoosePass, LargerTotalWinsAndATieGoesToPass1) {
    // Windows 0 and 1 form bar 0, window 2 bar 1.
    const std::vector<PlannedWindow> plan = {{0, 0}, {1, 0}, {2, 1}};
    const auto estimates = [](int c0, int c1) {
        // Each window gets a PitchEstimate for pass 0 and pass 1, as note then clarity; only
        // window 0's clarities vary.
        return std::vector<std::array<PitchEstimate, 2>>{
            {PitchEstimate{10, c0}, PitchEstimate{11, c1}},
            {PitchEstimate{10, 100}, PitchEstimate{11, 100}},
            {PitchEstimate{12, 5}, PitchEstimate{13, 5}},
        };
    };
    const BarAnalysis tie = ChoosePass(plan, estimates(50, 50), 2);
    EXPECT_EQ(tie.chosenPass, 1);
    // Each total sums its pass's clarities: 50 + 100 + 5 = 155 for both, and the tie picks pass 1.
    EXPECT_EQ(tie.passTotals, (std::array<std::int32_t, 2>{155, 155}));
    EXPECT_EQ(tie.rows[1][0].note, 13);

    const BarAnalysis pass0 = ChoosePass(plan, estimates(51, 50), 2);
    // 51 makes pass 0 total 156 against 155.
    EXPECT_EQ(pass0.chosenPass, 0);
    ASSERT_EQ(pass0.rows[0].size(), 2u);
    EXPECT_EQ(pass0.rows[0][0].note, 10);
    EXPECT_EQ(pass0.rows[0][0].clarity, 51);
}

TEST(EstimateWindows, ResultsDoNotDependOnTheThreadCount) {
    // A rising glide, so that every window differs; the song ends before the last windows.
    std::vector<std::uint8_t> song(2 * 44100 * 3);
    double phase = 0.0;
    for (std::size_t n = 0; n < song.size() / 2; ++n) {
        phase += 2.0 * std::numbers::pi * (100.0 + n * 0.003) / 44100.0;
        const auto x = static_cast<std::int16_t>(12000.0 * std::sin(phase));
        song[2 * n] = static_cast<std::uint8_t>(x);
        song[2 * n + 1] = static_cast<std::uint8_t>(x >> 8);
    }
    const MemoryByteSource source(song);
    std::vector<PlannedWindow> plan;
    // 70 windows of 2205 samples reach 154350 samples, past the song's 132300, in bars of ten.
    for (int t = 0; t < 70; ++t) {
        plan.push_back({t, t / 10});
    }
    const auto one = EstimateWindows(source, 0, 2205, plan, 1);
    for (int threads : {2, 3, 8}) {
        const auto many = EstimateWindows(source, 0, 2205, plan, threads);
        for (std::size_t i = 0; i < plan.size(); ++i) {
            for (int pass : {0, 1}) {
                EXPECT_EQ(many[i][pass].note, one[i][pass].note) << threads << " threads";
                EXPECT_EQ(many[i][pass].clarity, one[i][pass].clarity) << threads << " threads";
            }
        }
    }
    // Windows wholly past the end are silence: note 2, clarity 0.
    EXPECT_EQ(one.back()[0].note, 2);
    EXPECT_EQ(one.back()[0].clarity, 0);
}

}  // namespace
}  // namespace voxmelo
