/*
 * Tests recording a take from a fake duplex device and checking the spool file it leaves behind.
 * The first test measures a round trip and feeds its unreported delay to RecordTake, then compares
 * the spool, the observer's blocks and the outcome's bar starts against one another and against
 * the clicks heard back. The other tests cover each way a take can end early (a stop request, a
 * lost device, a full disk) and a spool left by a crash. Each test gets a fresh empty work folder
 * through the fixture, and every recording shares its stop flag.
 */
#include "recording/take_recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

#include "fake_duplex.h"
#include "musicfiles/demo_work_folder.h"
#include "recording/round_trip.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

namespace voxmelo::recording {
namespace {

using testing::FakeDuplex;

// A 220 Hz sine at amplitude 0.2, computed from the frame number alone, so a kept sample at index
// i can be checked against Singer(i) with no stored copy.
float Singer(std::int64_t frame) {
    return float(0.2 * std::sin(2 * std::numbers::pi * 220.0 * double(frame) / 44100));
}

// What a spool holds, read as a 32-bit float WAV.
std::vector<float> SpooledSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::uint32_t dataBytes = 0;
    // Reads the data size at byte 40 and the samples from byte 44, in host byte order, so this
    // only works for a header of exactly 44 bytes with the data chunk right after it.
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    // Four bytes per 32-bit float sample.
    std::vector<float> samples(dataBytes / 4);
    std::memcpy(samples.data(), bytes.data() + 44, dataBytes);
    return samples;
}

// Keeps the bar starts, every block the recorder hands out and the last progress, so they can be
// compared with the spool file and the outcome.
class Collector final : public TakeObserver {
  public:
    void OnBarStarts(const TakeFacts& facts) override { barStarts = facts.barStarts; }
    void OnBlock(std::span<const float> samples, const TakeProgress& progress) override {
        heard.insert(heard.end(), samples.begin(), samples.end());
        last = progress;
    }
    std::vector<double> barStarts;
    std::vector<float> heard;
    TakeProgress last;
};

class TakeRecorderTest : public ::testing::Test {
  protected:
    // Each test starts from an empty work folder, so checks for a spooled take never see one left
    // by an earlier test.
    TakeRecorderTest() {
        WriteEmptyWorkFolder(scratch.path().string());
        paths = BuildWorkPaths(scratch.path().string());
    }
    testing::TempDir scratch;
    WorkPaths paths;
    // Shared by MeasureRoundTrip and RecordTake; the stopping case sets it from its observer, so
    // it is reset before each recording.
    std::atomic<bool> stop{false};
};

TEST_F(TakeRecorderTest, TheTakeHoldsEverythingReadAndTheBarsLieOnTheClicksHeardBack) {
    const RecordingPlan plan{.tempo = 110, .beatsPerBar = 3, .countInBars = 2, .bars = 4};
    // The measured round trip finds the path the server does not report.
    FakeDuplex measured(0.023, nullptr);
    const RoundTrip trip = MeasureRoundTrip(measured, stop);
    EXPECT_EQ(trip.heard, 8);
    // The onset is found within a few samples of the click's first.
    EXPECT_NEAR(trip.unreported, 0.023, 0.1e-3);
    // From writing a click to reading it back: the queue ahead of the output included.
    EXPECT_GT(trip.seconds, FakeDuplex::kInput + FakeDuplex::kOutput + 0.023);
    // The total must equal the reported delay plus the measured unreported delay, to within
    // rounding.
    EXPECT_NEAR(trip.seconds, trip.reported + trip.unreported, 1e-9);

    FakeDuplex device(0.023, nullptr);
    TakeSpool spool(paths, 44100);
    Collector seen;
    // The take uses the measured unreported delay, not the 0.023 given to the device, so the bar
    // placement below also tests the measurement.
    const TakeOutcome outcome = RecordTake(device, plan, trip.unreported, spool, seen, stop);
    EXPECT_EQ(outcome.end, TakeEnd::kCompleted);
    const std::vector<float> spooled = SpooledSamples(spool.wavePath());
    EXPECT_EQ(spooled, seen.heard);
    EXPECT_EQ(std::int64_t(spooled.size()), outcome.frames);
    const ClickSchedule clicks(plan, 44100);
    // The take must run at least until the click schedule ends, counted from the device's
    // outputZero frame.
    EXPECT_GE(outcome.frames, device.outputZero() + clicks.EndFrame());
    EXPECT_EQ(seen.last.bar, 5);  // the tail after the last bar
    // Only the four planned bars are listed; the two count-in bars are not.
    ASSERT_EQ(outcome.facts.barStarts.size(), 4u);
    EXPECT_EQ(seen.barStarts, outcome.facts.barStarts);
    for (double start : outcome.facts.barStarts) {
        const auto at = std::int64_t(std::llround(start * 44100));
        // Each bar start becomes a frame (for example 1.0 s is frame 44100); the click onset found
        // within 2000 frames on either side must lie within 4 frames of it.
        EXPECT_NEAR(double(ClickOnset(spooled, at - 2000, at + 2000)), double(at), 4) << start;
    }
}

TEST_F(TakeRecorderTest, StoppingOrALostDeviceKeepsWhatWasRecorded) {
    const RecordingPlan plan{
        .tempo = 100, .beatsPerBar = 4, .countInBars = 1, .bars = 20, .click = false};
    struct Case {
        const char* name;
        std::int64_t failAt;  // or stop after 3 s
        TakeEnd end;
    };
    for (const Case& c : {Case{"lost", 5 * 44100 + 123, TakeEnd::kDeviceLost},
                          Case{"stopped", -1, TakeEnd::kStopped}}) {
        FakeDuplex device(0, Singer);
        device.FailAt(c.failAt);
        TakeSpool spool(paths, 44100);
        class Stopper final : public TakeObserver {
          public:
            explicit Stopper(std::atomic<bool>& stop, bool stops) : stop_(stop), stops_(stops) {}
            void OnBlock(std::span<const float>, const TakeProgress& progress) override {
                if (stops_ && progress.seconds >= 3.0) {
                    stop_ = true;
                }
            }

          private:
            std::atomic<bool>& stop_;
            bool stops_;
        } observer(stop, c.failAt < 0);
        stop = false;
        const TakeOutcome outcome = RecordTake(device, plan, 0, spool, observer, stop);
        EXPECT_EQ(outcome.end, c.end) << c.name;
        const std::vector<float> spooled = SpooledSamples(spool.wavePath());
        EXPECT_EQ(std::int64_t(spooled.size()), outcome.frames) << c.name;
        // Every whole block read before the end is kept, sample for sample.
        const std::int64_t expected = c.failAt >= 0 ? c.failAt / 441 * 441 : 3 * 44100;
        // Lost case: 220623 frames / 441 = 500 whole blocks, so 220500 frames are expected.
        // Stopped case: the take must end exactly at 3 s, that is 132300 frames or 300 blocks, so
        // the block that reaches 3 s is the last one kept.
        EXPECT_EQ(outcome.frames, expected) << c.name;
        // A stride of 997 does not divide the 441-frame block, so the samples checked fall at
        // changing offsets within the blocks.
        for (std::int64_t i = 0; i < outcome.frames; i += 997) {
            ASSERT_EQ(spooled[std::size_t(i)], Singer(i)) << c.name << " " << i;
        }
        if (c.end == TakeEnd::kDeviceLost) {
            EXPECT_EQ(outcome.reason, "the input went away");
        }
    }
}

// A disk that fills mid-take: the take ends, and what was flushed before stays readable.
TEST_F(TakeRecorderTest, AFullDiskEndsTheTakeAndKeepsWhatWasFlushed) {
    const RecordingPlan plan{
        .tempo = 100, .beatsPerBar = 4, .countInBars = 0, .bars = 20, .click = false};
    FakeDuplex device(0, Singer);
    TakeSpool spool(paths, 44100);
    Collector seen;
    // Files may grow to a little over 5 s of the take, as on a disk that is nearly full.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // With SIGXFSZ ignored, a write past the limit fails and returns an error instead of killing
    // the test process; the old handler is put back afterwards.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 882000 + 44 + 1000 = 883044 bytes, about 5 s of float samples. After flushes
    // every two seconds, 4 s (705644 bytes) fits, while 6 s (1058444 bytes) does not.
    const rlimit small{5 * 44100 * 4 + 44 + 1000, previous.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const TakeOutcome outcome = RecordTake(device, plan, 0, spool, seen, stop);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(outcome.end, TakeEnd::kDiskFailed);
    // The failure reason has to name the spool file that could not be written.
    EXPECT_NE(outcome.reason.find(spool.wavePath()), std::string::npos) << outcome.reason;
    // Two flushes of two seconds made it; the third did not.
    EXPECT_EQ(outcome.frames, 4 * 44100);
    const std::vector<float> spooled = SpooledSamples(spool.wavePath());
    ASSERT_EQ(std::int64_t(spooled.size()), outcome.frames);
    for (std::int64_t i = 0; i < outcome.frames; i += 997) {
        ASSERT_EQ(spooled[std::size_t(i)], Singer(i)) << i;
    }
}

// The scope ends the spool as a crash would, and the test expects 48000 frames, so the second
// append, never flushed, must not count.
TEST_F(TakeRecorderTest, ASpoolLeftByACrashIsFoundWithItsFacts) {
    EXPECT_FALSE(FindSpooledTake(paths));
    {
        TakeSpool spool(paths, 48000);
        spool.WriteFacts({.plan = {.tempo = 87.5, .beatsPerBar = 3, .countInBars = 0, .bars = 9},
                          .barStarts = {0.25, 2.3}});
        const std::vector<float> samples(48000, 0.5f);
        spool.Append(samples);
        spool.Flush();
        spool.Append(samples);  // never flushed: lost with the crash
    }
    const std::optional<SpooledTake> take = FindSpooledTake(paths);
    ASSERT_TRUE(take);
    // Only the one flushed second counts.
    EXPECT_EQ(take->frames, 48000);
    EXPECT_EQ(take->rate, 48000);
    ASSERT_TRUE(take->facts);
    EXPECT_EQ(take->facts->plan.tempo, 87.5);
    EXPECT_EQ(take->facts->plan.bars, 9);
    EXPECT_EQ(take->facts->barStarts, (std::vector<double>{0.25, 2.3}));
    // After the discard, no spooled take is found any more.
    DiscardSpooledTake(paths);
    EXPECT_FALSE(FindSpooledTake(paths));
}

}  // namespace
}  // namespace voxmelo::recording
