// Measures the playback path on the sound server of tools/test-pulse.sh (not a test):
//   - start latency: from the start command to the first sample of the song in the recording
//     of the sink's monitor, over several starts;
//   - gaps: plays a long file while the UI thread does nothing else and compares the recording
//     with the file sample by sample; then again while the UI thread is blocked now and then.
// Run it through tools/measure-playback.sh.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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
using Clock = std::chrono::steady_clock;
constexpr double kRate = 44100.0;

std::string WriteWav(const testing::TempDir& dir, const std::string& name,
                     const std::vector<std::int16_t>& samples, int channels) {
    testing::Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    const std::string path = dir.File(name);
    testing::WriteBytes(
        path,
        testing::Riff("WAVE", {testing::Chunk("fmt ", testing::PcmFormat(channels, 44100, 16)),
                               testing::Chunk("data", data)}));
    return path;
}

class Bench {
  public:
    Bench() { commands_.SetUpEngine(); }
    ~Bench() { commands_.ShutDownEngine(); }

    bool StartRecording() { return recorder_.Start(5s); }

    // Plays `path` to its end; returns the recorded frame count at the moment of the start
    // command and the time it took.
    bool Play(const std::string& path, std::size_t& framesAtStart) {
        framesAtStart = recorder_.Frames();
        if (commands_.Start(path, -1) != StartOutcome::kStarted) {
            return false;
        }
        return testing::RunEventsUntil(
            [&] { return !commands_.IsPlaying() && !device_.IsDraining(); }, 600s);
    }

    // The recording of everything played so far: what has arrived and 0.2 s more, which
    // covers the recorder's own latency.
    std::vector<std::int16_t> RecordingUntilNow() {
        const std::size_t wanted = recorder_.Frames() + 8820;
        testing::RunEventsUntil([&] { return recorder_.Frames() >= wanted; }, 30s);
        return recorder_.Samples();
    }

    static std::size_t FirstSoundFrom(const std::vector<std::int16_t>& samples, std::size_t from) {
        for (std::size_t frame = from; 2 * frame + 1 < samples.size(); ++frame) {
            if (samples[2 * frame] != 0 || samples[2 * frame + 1] != 0) {
                return frame;
            }
        }
        return testing::kNoSound;
    }

    const std::vector<int>& messages() const { return messages_.shown; }

  private:
    testing::MonitorRecorder recorder_;
    QtWaveOutDevice device_;
    testing::RecordingMessages messages_;
    PlaybackPump pump_{device_, messages_};
    PlaybackCommands& commands_ = pump_.commands();
};

// Start latency, as an upper bound: the frames recorded before the start command were
// captured at or before it, so the first sound frame lies at most (first - recorded) frames
// after the command.
int MeasureLatency(Bench& bench, const testing::TempDir& dir, int runs) {
    const std::string path = WriteWav(dir, "latency.wav", testing::SoundSamples(22050, 3), 1);
    std::vector<double> millis;
    for (int run = 0; run < runs; ++run) {
        std::size_t framesAtStart = 0;
        if (!bench.Play(path, framesAtStart)) {
            std::fprintf(stderr, "start %d failed\n", run);
            return 1;
        }
        const std::vector<std::int16_t> samples = bench.RecordingUntilNow();
        const std::size_t first = Bench::FirstSoundFrom(samples, framesAtStart);
        if (first == testing::kNoSound) {
            std::fprintf(stderr, "start %d: no sound recorded\n", run);
            return 1;
        }
        millis.push_back((first - framesAtStart) * 1000.0 / kRate);
    }
    std::sort(millis.begin(), millis.end());
    std::printf(
        "start to first sample (upper bound), %d starts: min %.1f ms, median %.1f ms, "
        "max %.1f ms\n",
        runs, millis.front(), millis[millis.size() / 2], millis.back());
    return 0;
}

// Plays `seconds` of sound and compares the recording with it: a gap is a run of silence
// inside the sound, a loss a sample of the file that never came. With `stall`, the UI thread
// is blocked for that long every four seconds, as a slow handler would.
int MeasureGaps(Bench& bench, const testing::TempDir& dir, int channels, int seconds,
                std::chrono::milliseconds stall = 0ms) {
    const std::size_t frames = static_cast<std::size_t>(seconds) * 44100 + 1234;
    const std::vector<std::int16_t> sound = testing::SoundSamples(frames * channels, 17 + channels);
    const std::string path = WriteWav(dir, "long.wav", sound, channels);
    std::size_t framesAtStart = 0;
    QTimer staller;
    if (stall > 0ms) {
        QObject::connect(&staller, &QTimer::timeout,
                         [stall] { std::this_thread::sleep_for(stall); });
        staller.start(4000);
    }
    const auto started = Clock::now();
    const bool played = bench.Play(path, framesAtStart);
    staller.stop();
    if (!played) {
        std::fprintf(stderr, "the long playback failed\n");
        return 1;
    }
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const std::vector<std::int16_t> samples = bench.RecordingUntilNow();
    const std::size_t first = Bench::FirstSoundFrom(samples, framesAtStart);
    if (first == testing::kNoSound) {
        std::fprintf(stderr, "no sound recorded\n");
        return 1;
    }
    std::size_t expected = 0;  // next frame of the file
    std::size_t gaps = 0;
    std::size_t gapFrames = 0;
    std::size_t wrong = 0;
    bool inGap = false;
    for (std::size_t frame = first; expected < frames && 2 * frame + 1 < samples.size(); ++frame) {
        const std::int16_t left = samples[2 * frame];
        const std::int16_t right = samples[2 * frame + 1];
        if (left == 0 && right == 0) {
            gaps += inGap ? 0 : 1;
            inGap = true;
            ++gapFrames;
            continue;
        }
        inGap = false;
        const std::int16_t wantLeft = sound[expected * channels];
        const std::int16_t wantRight = sound[expected * channels + (channels == 2 ? 1 : 0)];
        wrong += (left != wantLeft || right != wantRight) ? 1 : 0;
        ++expected;
    }
    char load[64] = "UI thread idle";
    if (stall > 0ms) {
        std::snprintf(load, sizeof load, "UI thread blocked %lld ms every 4 s",
                      static_cast<long long>(stall.count()));
    }
    std::printf(
        "%d s %s, %s: played in %.2f s; gaps %zu (%.1f ms of silence), frames "
        "differing %zu, frames missing %zu\n",
        seconds, channels == 1 ? "mono" : "stereo", load, wallSeconds, gaps,
        gapFrames * 1000.0 / kRate, wrong, frames - expected);
    return 0;
}

}  // namespace
}  // namespace voxmelo

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (std::getenv("PULSE_SERVER") == nullptr) {
        std::fprintf(stderr,
                     "run through tools/measure-playback.sh (needs the test sound server)\n");
        return 2;
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    voxmelo::testing::TempDir dir;
    voxmelo::Bench bench;
    if (!bench.StartRecording()) {
        std::fprintf(stderr, "parec did not record\n");
        return 1;
    }
    int result = voxmelo::MeasureLatency(bench, dir, runs);
    for (int channels : {1, 2}) {
        result |= voxmelo::MeasureGaps(bench, dir, channels, seconds);
    }
    // How much the server's own buffer covers: about 2.9 s of mono, 1.4 s of stereo.
    result |= voxmelo::MeasureGaps(bench, dir, 1, 20, std::chrono::milliseconds(2000));
    result |= voxmelo::MeasureGaps(bench, dir, 2, 20, std::chrono::milliseconds(1000));
    if (!bench.messages().empty()) {
        std::fprintf(stderr, "messages were shown during the measurement\n");
        result = 1;
    }
    return result;
}
