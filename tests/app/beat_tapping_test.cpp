#include "rhythm/beat_tapping.h"

#include <gtest/gtest.h>

#include <chrono>

#include "rhythm/listening_delay.h"
#include "rhythm/tap_clock.h"

namespace voxmelo {
namespace {

class BeatTappingTest : public ::testing::Test {
  protected:
    void Arm(std::int32_t start) {
        ArmCapture(capture);
        beats[0] = start;
    }

    TapCapture capture;
    BeatTable& beats = capture.m_anBeatTimes;
    int& tapCount = capture.tapCount;
    bool& hourWrapped = capture.hourWrapped;
    std::int32_t& rebasedBy = capture.rebasedBy;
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

TEST_F(BeatTappingTest, NotArmedIgnoresTaps) {
    EXPECT_EQ(StoreTap(capture, 1000), TapResult::kIgnored);
    EXPECT_EQ(beats, BeatTable{});
}

TEST_F(BeatTappingTest, ArmingClearsTheTableAndTheWrap) {
    beats.fill(7);
    hourWrapped = true;
    rebasedBy = 3;
    ArmCapture(capture);
    EXPECT_EQ(beats, BeatTable{});
    EXPECT_EQ(tapCount, 1);
    EXPECT_FALSE(hourWrapped);
    EXPECT_EQ(rebasedBy, 0);
}

TEST_F(BeatTappingTest, TheFourthTapEntersTheRhythm) {
    Arm(5000);
    EXPECT_EQ(StoreTap(capture, 6000), TapResult::kStored);
    EXPECT_EQ(StoreTap(capture, 8000), TapResult::kStored);
    EXPECT_EQ(StoreTap(capture, 10000), TapResult::kStored);
    EXPECT_EQ(StoreTap(capture, 12000), TapResult::kRhythmEntered);
    EXPECT_EQ(StoreTap(capture, 14000), TapResult::kStored);
    EXPECT_EQ(tapCount, 6);
    EXPECT_EQ(beats[5], 14000);
}

TEST_F(BeatTappingTest, OneWrapOverTheHourAddsAnHourToEveryLaterTap) {
    Arm(TapClockValue(59, 58, 0));
    StoreTap(capture, TapClockValue(0, 1, 0));
    EXPECT_EQ(beats[1], 3601000);
    EXPECT_TRUE(hourWrapped);
    // Compared as stored: 3,601,000 against 2,000 is a wrap already counted, not a second one.
    StoreTap(capture, TapClockValue(0, 2, 0));
    EXPECT_EQ(beats[2], 3602000);
}

TEST_F(BeatTappingTest, TheSameMillisecondIsNoWrap) {
    Arm(3000);
    StoreTap(capture, 3000);
    StoreTap(capture, 3000);
    EXPECT_FALSE(hourWrapped);
    EXPECT_EQ(beats[2], 3000);
}

TEST_F(BeatTappingTest, AFullTableTakesNoMore) {
    Arm(0);
    for (int tap = 1; tap <= 95; ++tap) {
        EXPECT_NE(StoreTap(capture, tap * 10), TapResult::kIgnored);
    }
    EXPECT_EQ(StoreTap(capture, 5000), TapResult::kIgnored);
    EXPECT_EQ(tapCount, 96);
    EXPECT_EQ(beats[95], 950);
}

TEST_F(BeatTappingTest, TapsAfterARebaseAreOffsetsFromTheStart) {
    Arm(TapClockValue(59, 50, 0));
    StoreTap(capture, TapClockValue(59, 51, 0));
    StoreTap(capture, TapClockValue(59, 52, 0));
    // A creation subtracts entry 0 from the recorded entries.
    const std::int32_t start = beats[0];
    for (int i = 0; i < tapCount; ++i) {
        beats[i] -= start;
    }
    NoteRebase(capture, start);
    EXPECT_EQ(rebasedBy, start);
    StoreTap(capture, TapClockValue(59, 53, 500));
    EXPECT_EQ(beats[3], 3500);
    // Across the hour as well.
    StoreTap(capture, TapClockValue(0, 0, 500));
    EXPECT_EQ(beats[4], 10500);
    EXPECT_TRUE(hourWrapped);
    // A second creation subtracts the zero in entry 0: nothing more to note.
    NoteRebase(capture, 0);
    EXPECT_EQ(rebasedBy, start);
}

TEST_F(BeatTappingTest, TheLastTapCanBeTakenBackDownToTheStart) {
    Arm(1000);
    StoreTap(capture, 2000);
    StoreTap(capture, 3000);
    EXPECT_EQ(TapsHeld(capture), 2);
    EXPECT_TRUE(RemoveLastTap(capture));
    EXPECT_EQ(beats[2], 0);
    EXPECT_EQ(tapCount, 2);
    // The next tap fills the entry that was taken back.
    StoreTap(capture, 3500);
    EXPECT_EQ(beats[2], 3500);
    EXPECT_TRUE(RemoveLastTap(capture));
    EXPECT_TRUE(RemoveLastTap(capture));
    EXPECT_FALSE(RemoveLastTap(capture));
    EXPECT_EQ(beats[0], 1000);
    EXPECT_EQ(tapCount, 1);
    EXPECT_EQ(TapsHeld(capture), 0);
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
