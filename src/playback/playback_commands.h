#pragma once

#include <string>
#include <vector>

#include "playback/message_sink.h"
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

// The playback commands of the main window, over the wave file reader and the output
// streamer. The engine keeps module-level state, so at most one PlaybackCommands exists at a
// time; it binds `device` and `messages` for its lifetime, and `window` receives the
// device's buffer-done notices. Everything is called on the UI thread.
//
// How the dialog uses it:
//   OnInitDialog, step 4:  SetUpEngine(); then FillDeviceList from OutputDeviceList(),
//                          select item 0, m_nDeviceId = -1.
//   OnListen:              if (Start(m_strPlayFile, m_nDeviceId) != StartOutcome::kRefused)
//                              arm the capture (after a start and after a failed start alike).
//   OnListenRhythm:        Start(m_strMixPath, m_nDeviceId).
//   OnStop (and the display, paging and creation commands first): Stop().
//   WindowProc:            for a buffer-done notice (the Qt back end's WaveOutDoneEvent):
//                          OnWaveOutDone(device, header); then the normal dispatch.
//   OnClose:               after SaveSettings, ShutDownEngine().
//   OnSelchangeDevice:     m_nDeviceId = the selected item's data (nothing to call here).
class PlaybackCommands {
  public:
    PlaybackCommands(WaveOutDevice& device, MessageSink& messages, WaveOutWindow& window);
    ~PlaybackCommands();  // unbinds; call ShutDownEngine first to release the pool
    PlaybackCommands(const PlaybackCommands&) = delete;
    PlaybackCommands& operator=(const PlaybackCommands&) = delete;

    // InitWaveHeap, AllocWaveBuffers, InitWaveFile, InitWaveOut. Failures have been shown;
    // start-up goes on.
    void SetUpEngine();

    // ResetWaveOut, CloseWaveFile, CloseWaveOut, FreeWaveBuffers, DestroyWaveHeap.
    void ShutDownEngine();

    // The start sequence on `path` with device `deviceId` (-1: the system's default output):
    // unless a device is open, OpenWaveFile, QueryWaveOut, OpenWaveOut, StartWaveOut; the
    // first failure (or an exception) runs the one clean-up ResetWaveOut, CloseWaveFile,
    // CloseWaveOut. Each failure has shown its own message before this returns.
    StartOutcome Start(const std::string& path, int deviceId);

    // The stop sequence: ResetWaveOut, CloseWaveFile, CloseWaveOut. Shows nothing when
    // nothing plays.
    void Stop();

    // The buffer-done path of the window procedure: RefillWaveOut, then, when every buffer is
    // back, CloseWaveFile and CloseWaveOut (the normal end of a playback).
    void OnWaveOutDone(WaveOutHandle device, WaveHeader* header);

    // A playback is running exactly while a device is open.
    bool IsPlaying() const;

    // The items of the output device list, as FillDeviceList adds them.
    std::vector<OutputDeviceItem> OutputDeviceList();

  private:
    WaveOutDevice& device_;
    WaveOutWindow& window_;
};

// The output device list of `device`: "WAVE MAPPER" with -1, then one item per output. An
// output without a name is listed as "Output N".
std::vector<OutputDeviceItem> ListOutputDevices(WaveOutDevice& device);

}  // namespace voxmelo
