// The real path: reader, streamer and the Qt Multimedia device on the private sound server
// that tools/test-pulse.sh starts, checked against a recording of the sink's monitor.
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>

#include "fake_wave_out_device.h"
#include "monitor_recorder.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "playback/qt/qt_wave_out_device.h"
#include "run_events.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;

// Copies the samples into the data chunk in the machine's own byte order, two bytes per sample, so
// 10 samples give 20 bytes; the file is 44.1 kHz 16-bit PCM with `channels` channels.
Bytes WavOf(const std::vector<std::int16_t>& samples, int channels) {
    Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    return testing::Riff("WAVE", {testing::Chunk("fmt ", testing::PcmFormat(channels, 44100, 16)),
                                  testing::Chunk("data", data)});
}

// What the monitor recorded from `first` on, as the file's interleaving: mono comes back as
// equal left and right samples.
struct Recorded {
    // Two samples per frame for stereo, but only the left sample for mono, so the result lines up
    // with the file's own samples.
    std::vector<std::int16_t> samples;
    std::size_t unequalPairs = 0;  // mono only: frames whose left and right differ
};

// Reads frames `first` up to `first + frames - 1` from the interleaved stereo recording and stops
// early where the recording ends, so a short recording yields fewer samples; callers detect that
// by comparing sizes. For example, first 3 with 2 mono frames takes stereo[6] and stereo[8] and
// checks them against stereo[7] and stereo[9].
Recorded TakeFrames(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t frames,
                    int channels) {
    Recorded recorded;
    for (std::size_t frame = first; frame < first + frames && 2 * frame + 1 < stereo.size();
         ++frame) {
        recorded.samples.push_back(stereo[2 * frame]);
        if (channels == 2) {
            recorded.samples.push_back(stereo[2 * frame + 1]);
        } else if (stereo[2 * frame] != stereo[2 * frame + 1]) {
            ++recorded.unequalPairs;
        }
    }
    return recorded;
}

// Returns the index of the first sample where the two differ; if they never differ up to the
// shorter one's end, it returns that length, so equal vectors give a.size().
std::size_t FirstDifference(const std::vector<std::int16_t>& a,
                            const std::vector<std::int16_t>& b) {
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(left - a.begin());
}

class SoundServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the server's address there is nothing to play to, so the test is skipped before
        // the engine is set up.
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "needs the private sound server: run under tools/test-pulse.sh";
        }
        commands_.SetUpEngine();
    }
    void TearDown() override { commands_.ShutDownEngine(); }

    std::string WriteWav(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_.File(name);
        testing::WriteBytes(path, bytes);
        return path;
    }

    // Needs both conditions: the commands can have ended playback while the device is still
    // draining sound it already holds.
    bool PlayedOut() const { return !commands_.IsPlaying() && !device_.IsDraining(); }

    // Waits until the recording holds the sound and `after` frames of what followed it.
    std::vector<std::int16_t> RecordingThrough(std::size_t frames, std::size_t after) {
        std::vector<std::int16_t> samples;
        // The check only copies the samples once enough frames exist. It is done when the first
        // sound frame plus `frames` plus `after` fit in the recording. For example, 200001 frames,
        // 4410 after, and sound from frame 1000 need 205411 stereo frames. The timeout result is
        // ignored: the caller's size checks then report the short recording.
        testing::RunEventsUntil(
            [&] {
                if (recorder_.Frames() < frames + after) {
                    return false;
                }
                samples = recorder_.Samples();
                const std::size_t first = testing::FirstSoundFrame(samples);
                return first != testing::kNoSound && samples.size() / 2 >= first + frames + after;
            },
            10s);
        return samples;
    }

    testing::TempDir dir_;
    testing::MonitorRecorder recorder_;
    QtWaveOutDevice device_;
    testing::RecordingMessages messages_;
    PlaybackPump pump_{device_, messages_};
    // Declared after pump_, so the pump exists when the reference is bound. The tests drive the
    // pump's own commands, so the device's notices reach them through the pump.
    PlaybackCommands& commands_ = pump_.commands();
};

struct SoundCase {
    const char* name;
    int channels;
    std::size_t frames;  // so that the data is not a multiple of 64 KiB
};

class PlaysExactly : public SoundServerTest, public ::testing::WithParamInterface<SoundCase> {};

// Every sample of the file reaches the sink, bit for bit, with nothing missing at the start or
// the end and no gap; afterwards the file and the device are closed.
TEST_P(PlaysExactly, TheRecordingHoldsTheFileSamples) {
    const int channels = GetParam().channels;
    const std::size_t frames = GetParam().frames;
    const std::vector<std::int16_t> sound = testing::SoundSamples(frames * channels, 11);
    const std::string path = WriteWav("sound.wav", WavOf(sound, channels));
    // Recording begins before playback, so the start of the sound is captured.
    ASSERT_TRUE(recorder_.Start(5s)) << "parec did not record";

    ASSERT_EQ(commands_.Start(path, -1), StartOutcome::kStarted);
    ASSERT_TRUE(testing::RunEventsUntil([&] { return PlayedOut(); }, 60s));
    EXPECT_FALSE(commands_.file().IsOpen());
    EXPECT_FALSE(commands_.IsPlaying());
    EXPECT_EQ(commands_.streamer().queued(), 0);
    EXPECT_TRUE(messages_.shown.empty());

    // 4410 frames are 0.1 s at 44100 Hz that must be silent after the sound.
    const std::size_t silenceAfter = 4410;
    const std::vector<std::int16_t> stereo = RecordingThrough(frames, silenceAfter);
    recorder_.Stop();
    const std::size_t first = testing::FirstSoundFrame(stereo);
    ASSERT_NE(first, testing::kNoSound) << "nothing was recorded";
    const Recorded played = TakeFrames(stereo, first, frames, channels);
    // TakeFrames stops at the recording's end, so a smaller count means the recording ends before
    // the file does.
    ASSERT_EQ(played.samples.size(), sound.size()) << "the recording ends early";
    EXPECT_EQ(played.unequalPairs, 0u);
    EXPECT_EQ(FirstDifference(played.samples, sound), sound.size())
        << "first differing sample of " << sound.size();
    // Taken as stereo so that both channels of every frame after the sound are checked for zero.
    const Recorded after = TakeFrames(stereo, first + frames, silenceAfter, 2);
    EXPECT_EQ(std::count(after.samples.begin(), after.samples.end(), 0),
              static_cast<std::ptrdiff_t>(after.samples.size()))
        << "sound after the end of the file";
}

// Mono 200001 frames are 400002 bytes: six 64 KiB blocks and a remainder of 6786. Stereo 150001
// frames are 600004 bytes: nine blocks and 10180. ShortMono's 20002 bytes make only a partial
// block.
INSTANTIATE_TEST_SUITE_P(SoundServer, PlaysExactly,
                         ::testing::Values(SoundCase{"Mono", 1, 200001},
                                           SoundCase{"Stereo", 2, 150001},
                                           // Less than one buffer and than the server's buffer.
                                           SoundCase{"ShortMono", 1, 10001}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop cuts the sound off at once: the recording holds a beginning of the file and then
// silence, and everything is closed.
TEST_F(SoundServerTest, AStopCutsTheSoundOffCleanly) {
    // 176400 mono samples are 4 s of sound.
    const std::vector<std::int16_t> sound = testing::SoundSamples(44100 * 4, 5);
    const std::string path = WriteWav("long.wav", WavOf(sound, 1));
    ASSERT_TRUE(recorder_.Start(5s));
    ASSERT_EQ(commands_.Start(path, -1), StartOutcome::kStarted);
    // More than 44100 played bytes are more than 22050 mono 16-bit frames, half a second.
    ASSERT_TRUE(
        testing::RunEventsUntil([&] { return commands_.Progress().playedBytes > 44100; }, 10s));

    // The stop takes effect at once: the checks that follow run without processing any events.
    commands_.Stop();
    EXPECT_FALSE(commands_.IsPlaying());
    EXPECT_FALSE(device_.IsDraining());
    EXPECT_FALSE(commands_.file().IsOpen());
    EXPECT_TRUE(messages_.shown.empty());

    const std::size_t recordedAtStop = recorder_.Frames();
    // Records another half second after the stop, so silence after the cut can show.
    ASSERT_TRUE(
        testing::RunEventsUntil([&] { return recorder_.Frames() > recordedAtStop + 22050; }, 10s));
    recorder_.Stop();
    const std::vector<std::int16_t> stereo = recorder_.Samples();
    const std::size_t first = testing::FirstSoundFrame(stereo);
    ASSERT_NE(first, testing::kNoSound);
    std::size_t heard = 0;
    // Counts the frames from the first sound up to the first zero left sample, which is taken as
    // the cut.
    while (first + heard < stereo.size() / 2 && stereo[2 * (first + heard)] != 0) {
        ++heard;
    }
    ASSERT_GT(heard, 0u);
    ASSERT_LT(heard, sound.size()) << "the stop did not cut anything";
    const Recorded played = TakeFrames(stereo, first, heard, 1);
    EXPECT_EQ(FirstDifference(played.samples, sound), heard);
    // Asks for more frames than remain; TakeFrames stops at the recording's end, so this checks
    // every frame after the cut.
    const Recorded after = TakeFrames(stereo, first + heard, stereo.size() / 2, 2);
    EXPECT_EQ(std::count(after.samples.begin(), after.samples.end(), 0),
              static_cast<std::ptrdiff_t>(after.samples.size()));
}

TEST_F(SoundServerTest, TheDeviceListNamesTheTestSink) {
    const std::vector<OutputDeviceItem> items = commands_.OutputDeviceList();
    // Entry 0 is the wave mapper with data -1, and the server's devices follow from index 0.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].text, "WAVE MAPPER");
    EXPECT_EQ(items[0].data, -1);
    EXPECT_EQ(items[1].data, 0);
    EXPECT_FALSE(items[1].text.empty());
}

TEST_F(SoundServerTest, TheCommandLineToolPlaysToTheEnd) {
    const std::string path = WriteWav("short.wav", WavOf(testing::SoundSamples(22050, 3), 1));
    QProcess cli;
    // Runs the command-line program at the path VOXMELO_CLI names on half a second of mono sound;
    // the test expects it to end by itself with exit code 0 and no error output.
    cli.start(VOXMELO_CLI, {"play", "--quiet", QString::fromStdString(path)});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(cli.readAllStandardError().toStdString(), "");
}

}  // namespace
}  // namespace voxmelo
