#include "playback/playback_commands.h"

#include <exception>

#include "playback/playback_binding.h"
#include "playback/wave_file.h"
#include "playback/wave_out.h"

namespace voxmelo {

PlaybackCommands::PlaybackCommands(WaveOutDevice& device, MessageSink& messages,
                                   WaveOutWindow& window)
    : device_(device), window_(window) {
    BindPlayback(&device, &messages);
}

PlaybackCommands::~PlaybackCommands() {
    BindPlayback(nullptr, nullptr);
}

void PlaybackCommands::SetUpEngine() {
    InitWaveHeap();
    AllocWaveBuffers();
    InitWaveFile();
    InitWaveOut();
}

void PlaybackCommands::ShutDownEngine() {
    ResetWaveOut();
    CloseWaveFile();
    CloseWaveOut();
    FreeWaveBuffers();
    DestroyWaveHeap();
}

StartOutcome PlaybackCommands::Start(const std::string& path, int deviceId) {
    if (IsWaveOutOpen()) {
        return StartOutcome::kRefused;
    }
    const auto id = static_cast<unsigned int>(deviceId);
    bool started = false;
    try {
        started = OpenWaveFile(path) == 0 && QueryWaveOut(id) && OpenWaveOut(id, window_) &&
                  StartWaveOut();
    } catch (const std::exception&) {
        started = false;
    }
    if (started) {
        return StartOutcome::kStarted;
    }
    ResetWaveOut();
    CloseWaveFile();
    CloseWaveOut();
    return StartOutcome::kFailed;
}

void PlaybackCommands::Stop() {
    ResetWaveOut();
    CloseWaveFile();
    CloseWaveOut();
}

void PlaybackCommands::OnWaveOutDone(WaveOutHandle device, WaveHeader* header) {
    RefillWaveOut(device, header);
    if (AllWaveBuffersDone()) {
        CloseWaveFile();
        CloseWaveOut();
    }
}

bool PlaybackCommands::IsPlaying() const {
    return IsWaveOutOpen();
}

std::vector<OutputDeviceItem> PlaybackCommands::OutputDeviceList() {
    return ListOutputDevices(device_);
}

std::vector<OutputDeviceItem> ListOutputDevices(WaveOutDevice& device) {
    std::vector<OutputDeviceItem> items{{kWaveMapperText, -1}};
    const std::vector<std::string> names = device.OutputNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int id = static_cast<int>(i);
        items.push_back({names[i].empty() ? "Output " + std::to_string(id) : names[i], id});
    }
    return items;
}

}  // namespace voxmelo
