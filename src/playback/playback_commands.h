#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/message_sink.h"
#include "playback/wave_file.h"
#include "playback/wave_out.h"
#include "playback/wave_out_device.h"

namespace voxmelo {

// What a start request came to.
enum class StartOutcome {
    kRefused,  // a device was open already: nothing happened at all, no message
    kStarted,  // playing; the stream now runs on from the buffer-done notices
    kFailed,   // a step failed and showed its message; the clean-up closed file and device
};

// One item of the output device list, in list order.
struct OutputDeviceItem {
    std::string text;  // "WAVE MAPPER", then each output's product name
    int data;          // the device id: -1 (WAVE_MAPPER) for item 0, then 0, 1, ...
};

inline constexpr const char* kWaveMapperText = "WAVE MAPPER";

// Where the last playback stands.
struct PlaybackProgress {
    std::uint64_t playedBytes = 0;  // what the device reports as played
    std::uint64_t totalBytes = 0;   // the file's sample data
    std::uint32_t bytesPerFrame = 0;
    double bytesPerSecond = 0;                  // never 0 once a file has been opened
    std::chrono::microseconds outputLatency{};  // from taken to heard, where the device tells

    std::uint64_t playedFrames() const {
        return bytesPerFrame != 0 ? playedBytes / bytesPerFrame : 0;
    }
    double playedSeconds() const { return bytesPerSecond > 0 ? playedBytes / bytesPerSecond : 0; }
    double totalSeconds() const { return bytesPerSecond > 0 ? totalBytes / bytesPerSecond : 0; }
};

// The playback commands of the main window, over the wave file reader and the output
// streamer, which it owns. `messages` shows their failures; `window` receives the device's
// buffer-done notices and hands them back to OnWaveOutDone. Everything is called on the UI
// thread. A front end sets the engine up once, starts and stops playbacks, passes every
// buffer-done notice to OnWaveOutDone (the Qt back end's PlaybackPump does) and shuts the
// engine down when it closes.
class PlaybackCommands {
  public:
    // `opener` replaces the file system for the reader (tests); empty: files.
    PlaybackCommands(WaveOutDevice& device, MessageSink& messages, WaveOutWindow& window,
                     WaveFileOpener opener = {});
    PlaybackCommands(const PlaybackCommands&) = delete;
    PlaybackCommands& operator=(const PlaybackCommands&) = delete;

    // The buffer pool. Failures have been shown; start-up goes on.
    void SetUpEngine();

    // Stops, closes file and device, and releases the buffer pool.
    void ShutDownEngine();

    // The start sequence on `path` with device `deviceId` (-1: the system's default output):
    // unless a device is open, open the file, query, open and start the device; the first
    // failure (or an exception) runs the one clean-up: reset the device, close the file, close
    // the device. Each failure has shown its own message before this returns.
    StartOutcome Start(const std::string& path, int deviceId);

    // The stop sequence: reset the device, close the file, close the device. Shows nothing
    // when nothing plays.
    void Stop();

    // The buffer-done path: refill, then, when every buffer is back, close the file and the
    // device (the normal end of a playback).
    void OnWaveOutDone(WaveOutHandle device, WaveHeader* header);

    // A playback is running exactly while a device is open.
    bool IsPlaying() const { return streamer_.IsOpen(); }

    PlaybackProgress Progress() const;

    // The items of the output device list, as FillDeviceList adds them.
    std::vector<OutputDeviceItem> OutputDeviceList();

    const WaveFile& file() const { return file_; }
    const WaveOutStreamer& streamer() const { return streamer_; }
    // Direct access to the parts, for tests of their own guards.
    WaveFile& file() { return file_; }
    WaveOutStreamer& streamer() { return streamer_; }

  private:
    WaveOutDevice& device_;
    WaveOutWindow& window_;
    WaveFile file_;
    WaveOutStreamer streamer_;
};

// The output device list of `device`: "WAVE MAPPER" with -1, then one item per output. An
// output without a name is listed as "Output N".
std::vector<OutputDeviceItem> ListOutputDevices(WaveOutDevice& device);

}  // namespace voxmelo
