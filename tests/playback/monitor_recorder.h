#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace voxmelo::testing {

// Records what the test sink plays, from its monitor, with parec: 44.1 kHz, 16-bit stereo.
// The sink is the one tools/test-pulse.sh starts (PULSE_SERVER names its server).
class MonitorRecorder {
  public:
    using Clock = std::chrono::steady_clock;

    // When a read from parec arrived and how many bytes had arrived with it.
    struct Arrival {
        Clock::time_point at;
        std::size_t totalBytes;
    };

    explicit MonitorRecorder(std::string source = "voxmelo_test.monitor");
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Starts parec and waits until the first recorded bytes have arrived, so that nothing
    // played afterwards is missed. False when that did not happen within `limit`.
    bool Start(std::chrono::milliseconds limit);
    // Stops parec; the recording stays.
    void Stop();

    // The recording so far, interleaved left and right.
    std::vector<std::int16_t> Samples() const;
    std::size_t Frames() const;
    std::vector<Arrival> Arrivals() const;

  private:
    void ReadUntilEnd(int fd);

    std::string source_;
    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Arrival> arrivals_;
};

// Index of the first frame in `samples` (interleaved stereo) with a non-zero sample, or
// `npos` when all are silent.
inline constexpr std::size_t kNoSound = static_cast<std::size_t>(-1);
std::size_t FirstSoundFrame(const std::vector<std::int16_t>& samples);

// 16-bit samples, none of them zero, so that a recording shows exactly where the sound starts
// and ends.
inline std::vector<std::int16_t> SoundSamples(std::size_t count, std::uint32_t seed) {
    std::vector<std::int16_t> samples(count);
    std::uint32_t state = seed;
    for (std::int16_t& sample : samples) {
        state = state * 1664525u + 1013904223u;
        const auto value = static_cast<std::int16_t>(state >> 16);
        sample = value != 0 ? value : 1;
    }
    return samples;
}

}  // namespace voxmelo::testing
