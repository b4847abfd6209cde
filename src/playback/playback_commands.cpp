/*
 * Runs the playback commands over the wave file reader and the output streamer: engine set-up,
 * start, stop, buffer-done handling, shutdown and progress. The open file and the open device are
 * the state these share. Stop's reset, close file, close device order is the one clean-up, and
 * OnWaveOutDone closes both once the last buffer comes back.
 */
#include "playback/playback_commands.h"

#include <algorithm>
#include <exception>

namespace voxmelo {

PlaybackCommands::PlaybackCommands(WaveOutDevice& device, MessageSink& messages,
                                   WaveOutWindow& window, WaveFileOpener opener)
    : device_(device),
      window_(window),
      file_(messages, std::move(opener)),
      streamer_(device, file_, messages) {}

void PlaybackCommands::SetUpEngine() {
    streamer_.CreatePool();
    streamer_.AllocBuffers();
}

void PlaybackCommands::ShutDownEngine() {
    // Same order as Stop; the buffer pool is freed last, after the device that used it has been
    // closed.
    streamer_.Reset();
    file_.Close();
    streamer_.Close();
    streamer_.FreePool();
}

StartOutcome PlaybackCommands::Start(const std::string& path, int deviceId) {
    if (streamer_.IsOpen()) {
        return StartOutcome::kRefused;
    }
    const auto id = static_cast<unsigned int>(deviceId);
    bool started = false;
    try {
        // The && chain stops at the first step that fails, so later steps never run on a failed
        // earlier one.
        started = file_.Open(path) == 0 && streamer_.Query(id) && streamer_.Open(id, window_) &&
                  streamer_.Start();
    } catch (const std::exception&) {
        // An exception counts as a failure and goes through the same Stop clean-up.
        started = false;
    }
    if (started) {
        return StartOutcome::kStarted;
    }
    Stop();
    return StartOutcome::kFailed;
}

void PlaybackCommands::Stop() {
    streamer_.Reset();
    file_.Close();
    streamer_.Close();
}

void PlaybackCommands::OnWaveOutDone(WaveOutHandle device, WaveHeader* header) {
    streamer_.Refill(device, header);
    if (streamer_.AllBuffersDone()) {
        file_.Close();
        streamer_.Close();
    }
}

PlaybackProgress PlaybackCommands::Progress() const {
    const WaveFormat& format = file_.format();
    PlaybackProgress progress;
    progress.playedBytes = streamer_.PlayedBytes();
    progress.totalBytes = file_.dataBytes();
    progress.bytesPerFrame = format.blockAlign();
    // Sample rate times block alignment: 44100 Hz with 4-byte frames gives 176400 bytes a second.
    // When that is 0, avgBytesPerSec is used, but never less than 1.
    const double frames = double(format.samplesPerSec()) * format.blockAlign();
    progress.bytesPerSecond = frames > 0 ? frames : std::max(1.0, double(format.avgBytesPerSec()));
    progress.outputLatency = streamer_.OutputLatency();
    return progress;
}

std::vector<OutputDeviceItem> PlaybackCommands::OutputDeviceList() {
    return ListOutputDevices(device_);
}

std::vector<OutputDeviceItem> ListOutputDevices(WaveOutDevice& device) {
    // Item 0 is the mapper with -1; outputs follow by position, so names {"", "USB"} give "Output
    // 0" with id 0 and "USB" with id 1.
    std::vector<OutputDeviceItem> items{{kWaveMapperText, -1}};
    const std::vector<std::string> names = device.OutputNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int id = static_cast<int>(i);
        items.push_back({names[i].empty() ? "Output " + std::to_string(id) : names[i], id});
    }
    return items;
}

}  // namespace voxmelo
