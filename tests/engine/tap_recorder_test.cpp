#include "rhythm/tap_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

#include "rhythm/listening_delay.h"
#include "rhythm/tap_clock.h"

namespace voxmelo {
namespace {

class SetClock final : public TapClock {
  public:
    std::int32_t MillisecondsInHour() override { return now; }
    std::int32_t now = 0;
};

BeatTable Table(std::initializer_list<std::int32_t> entries) {
    BeatTable table{};
    std::copy(entries.begin(), entries.end(), table.begin());
    return table;
}

class TapRecorderTest : public ::testing::Test {
  protected:
    void StartAt(std::int32_t start) {
        clock.now = start;
        taps.StartCapture();
    }
    TapResult TapAt(std::int32_t at) {
        clock.now = at;
        return taps.Tap();
    }

    SetClock clock;
    TapRecorder taps{clock};
};

TEST(TapClock, MinuteSecondMillisecond) {
    EXPECT_EQ(TapClockValue(0, 0, 0), 0);
    EXPECT_EQ(TapClockValue(59, 58, 0), 3598000);
    EXPECT_EQ(TapClockValue(59, 59, 999), 3599999);
    EXPECT_EQ(TapClockValue(12, 3, 45), 723045);
}

TEST(TapClock, SystemClockIsTheUtcTimeWithinTheHour) {
    SystemTapClock clock;
    using namespace std::chrono;
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const std::int32_t now = clock.MillisecondsInHour();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(before.count() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const std::int32_t expected =
        TapClockValue(utc.tm_min, utc.tm_sec, static_cast<int>(before.count() % 1000));
    EXPECT_GE(now, 0);
    EXPECT_LT(now, kMillisecondsPerHour);
    // Unless the hour turned between the two readings, now lies between them.
    if (now >= expected) {
        EXPECT_LE(now - expected, after.count() - before.count());
    }
}

TEST_F(TapRecorderTest, ALoadedTableTakesNoTapsAndNothingIsTakenBack) {
    const BeatTable stored = Table({0, 1000, 2000, 3000, 4000});
    taps.Load(stored);
    EXPECT_EQ(TapAt(9000), TapResult::kIgnored);
    EXPECT_EQ(taps.TakeBack(), TakeBackResult::kNothingHeld);
    EXPECT_EQ(taps.Beats(), stored);
    EXPECT_FALSE(taps.Armed());
    EXPECT_FALSE(taps.Capturing());
    EXPECT_EQ(taps.TapsInTable(), 4);
    EXPECT_EQ(taps.BarTimes(), (std::vector<std::int64_t>{1000, 2000, 3000, 4000}));
}

TEST_F(TapRecorderTest, ACaptureStartsEmptyFromTheClock) {
    taps.Load(Table({7, 7, 7, 7, 7, 7}));
    StartAt(5000);
    EXPECT_EQ(taps.Beats(), Table({5000}));
    EXPECT_TRUE(taps.Armed());
    EXPECT_TRUE(taps.Capturing());
    EXPECT_EQ(taps.TapsHeld(), 0);
    EXPECT_FALSE(taps.HoldsUnusedTaps());
}

TEST_F(TapRecorderTest, TheFourthTapEntersTheRhythm) {
    StartAt(5000);
    const std::pair<std::int32_t, TapResult> steps[] = {
        {6000, TapResult::kStored},  {8000, TapResult::kStored},
        {10000, TapResult::kStored}, {12000, TapResult::kRhythmEntered},
        {14000, TapResult::kStored},
    };
    for (const auto& [at, result] : steps) {
        EXPECT_EQ(TapAt(at), result) << at;
    }
    EXPECT_EQ(taps.Beats(), Table({5000, 6000, 8000, 10000, 12000, 14000}));
    EXPECT_EQ(taps.TapsHeld(), 5);
    EXPECT_TRUE(taps.HoldsUnusedTaps());
    // Bar lines fall at each tap's time since the capture start.
    EXPECT_EQ(taps.BarTimes(), (std::vector<std::int64_t>{1000, 3000, 5000, 7000, 9000}));
}

TEST_F(TapRecorderTest, OneWrapOverTheHourAddsAnHourToEveryLaterTap) {
    StartAt(TapClockValue(59, 58, 0));
    TapAt(TapClockValue(59, 59, 999));
    TapAt(TapClockValue(0, 1, 0));
    // The same millisecond again: equal, not a wrap.
    TapAt(TapClockValue(0, 1, 0));
    // Compared as stored: 3,601,000 against 2,500 is a wrap already counted, not a second one.
    TapAt(TapClockValue(0, 2, 500));
    EXPECT_EQ(taps.Beats(), Table({3598000, 3599999, 3601000, 3601000, 3602500}));
}

TEST_F(TapRecorderTest, TheSameMillisecondIsNoWrap) {
    StartAt(3000);
    TapAt(3000);
    TapAt(3000);
    TapAt(3500);
    EXPECT_EQ(taps.Beats(), Table({3000, 3000, 3000, 3500}));
}

TEST_F(TapRecorderTest, AFullTableTakesNoMore) {
    StartAt(0);
    for (int tap = 1; tap <= kMaxTaps; ++tap) {
        EXPECT_NE(TapAt(tap * 10), TapResult::kIgnored);
    }
    EXPECT_EQ(TapAt(5000), TapResult::kIgnored);
    EXPECT_EQ(taps.TapsHeld(), 95);
    EXPECT_EQ(taps.Beats()[95], 950);
}

TEST_F(TapRecorderTest, TapsAfterACreationAreOffsetsFromTheStart) {
    const std::int32_t start = TapClockValue(59, 50, 0);
    StartAt(start);
    TapAt(TapClockValue(59, 51, 0));
    TapAt(TapClockValue(59, 52, 0));
    // A creation saves the table rebased onto entry 0.
    const TapsForCreation used = taps.ForCreation();
    EXPECT_TRUE(used.capturing);
    EXPECT_EQ(used.tapCount, 3);
    taps.Created(used, Table({0, 1000, 2000}));
    EXPECT_FALSE(taps.HoldsUnusedTaps());
    TapAt(TapClockValue(59, 53, 500));
    EXPECT_TRUE(taps.HoldsUnusedTaps());
    // Across the hour as well.
    TapAt(TapClockValue(0, 0, 500));
    // A second creation subtracts the zero in entry 0: later taps stay offsets from the start.
    taps.Created(taps.ForCreation(), taps.Beats());
    TapAt(TapClockValue(0, 1, 0));
    EXPECT_EQ(taps.Beats(), Table({0, 1000, 2000, 3500, 10500, 11000}));
    EXPECT_EQ(taps.BarTimes(), (std::vector<std::int64_t>{1000, 2000, 3500, 10500, 11000}));
}

TEST_F(TapRecorderTest, TheLastTapCanBeTakenBackDownToTheStart) {
    StartAt(1000);
    for (std::int32_t at : {2000, 3000, 4000, 5000}) {
        TapAt(at);
    }
    taps.Created(taps.ForCreation(), taps.Beats());
    EXPECT_EQ(taps.TakeBack(), TakeBackResult::kRhythmLeft);
    EXPECT_TRUE(taps.HoldsUnusedTaps());
    EXPECT_EQ(taps.TakeBack(), TakeBackResult::kTakenBack);
    EXPECT_EQ(taps.Beats(), Table({1000, 2000, 3000}));
    // The next tap fills the entry that was taken back.
    TapAt(3500);
    EXPECT_EQ(taps.Beats(), Table({1000, 2000, 3000, 3500}));
    for (int held = 3; held > 0; --held) {
        EXPECT_EQ(taps.TakeBack(), TakeBackResult::kTakenBack);
    }
    EXPECT_EQ(taps.TakeBack(), TakeBackResult::kNothingHeld);
    EXPECT_EQ(taps.Beats(), Table({1000}));
    EXPECT_EQ(taps.TapsHeld(), 0);
    EXPECT_FALSE(taps.HoldsUnusedTaps());
}

TEST_F(TapRecorderTest, TapsAreCorrectedByTheListeningDelay) {
    StartAt(10000);
    // 150 ms after the start the device reports 50 ms played: the singer hears 100 ms late.
    clock.now = 10150;
    taps.HearPlayback(50.0);
    EXPECT_EQ(taps.DelayMilliseconds(), 100);
    TapAt(12000);
    EXPECT_EQ(taps.Beats()[1], 11900);
    // A fresh listening forgets the delay.
    StartAt(20000);
    EXPECT_EQ(taps.DelayMilliseconds(), 0);
    TapAt(21000);
    EXPECT_EQ(taps.Beats()[1], 21000);
}

TEST_F(TapRecorderTest, ThinningKeepsEveryOtherTapAndWhereTheNextTapGoes) {
    StartAt(100000);
    for (int tap = 1; tap <= 9; ++tap) {
        TapAt(100000 + 1000 * tap);
    }
    const BeatTable tapped = taps.Beats();
    const auto thinned = taps.Thinned();
    ASSERT_TRUE(thinned);
    EXPECT_EQ(thinned->beats, Table({100000, 101000, 103000, 105000, 107000, 109000}));
    EXPECT_EQ(thinned->tapCount, 6);
    // Only a creation hands the thinned table to the recorder.
    EXPECT_EQ(taps.Beats(), tapped);

    // A stored rhythm thins too, and stays untapped.
    taps.Load(tapped);
    const auto stored = taps.Thinned();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tapCount, 0);
    EXPECT_FALSE(stored->capturing);

    taps.Load(Table({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(taps.Thinned());
}

TEST(ListeningDelay, TheSmallestLagOfThePlayedPositionBehindTheClock) {
    struct Reading {
        std::int32_t clock;
        double played;
        std::int32_t delay;  // after this reading
    };
    // Started at 10:00.000; the device reports in steps of about 40 ms, always behind.
    const Reading readings[] = {
        {600050, 0.0, 0},     // nothing played yet: tells nothing
        {600100, 40.0, 60},   //
        {600150, 40.0, 60},   // a step not reported yet: a larger lag is not taken
        {600200, 145.0, 55},  //
        {600260, 300.0, 0},   // ahead of the clock: no negative delay
    };
    ListeningDelay delay;
    delay.Start(600000);
    for (const Reading& reading : readings) {
        delay.Observe(reading.clock, reading.played);
        EXPECT_EQ(delay.Milliseconds(), reading.delay) << reading.clock;
    }
    // Across the hour, and afresh for the next listening.
    delay.Start(TapClockValue(59, 59, 900));
    delay.Observe(TapClockValue(0, 0, 400), 430.0);
    EXPECT_EQ(delay.Milliseconds(), 70);
}

}  // namespace
}  // namespace voxmelo
