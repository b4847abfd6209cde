#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "playback/message_sink.h"
#include "playback/wave_header_queue.h"
#include "playback/wave_out_device.h"

namespace voxmelo::testing {

// The window's message queue: buffer-done notices wait here until a test delivers them.
class NoticeQueue final : public WaveOutWindow {
  public:
    struct Notice {
        WaveOutHandle device;
        WaveHeader* header;
    };

    void PostWaveOutDone(WaveOutHandle device, WaveHeader* header) override {
        notices.push_back({device, header});
    }

    std::deque<Notice> notices;
};

class RecordingMessages final : public MessageSink {
  public:
    void ShowMessage(PlaybackMessage message) override {
        shown.push_back(static_cast<int>(message));
    }
    std::vector<int> shown;  // message numbers
};

// A wave-output device that records every call and plays nothing until a test finishes a
// buffer. Calls are recorded as text, e.g. "Open -1 h1", "Write h1 #2 65536" (#2: the
// streamer's header 2).
class FakeWaveOutDevice final : public WaveOutDevice {
  public:
    std::vector<std::string> OutputNames() override { return names; }
    bool Query(unsigned int deviceId, const WaveFormat& format) override;
    WaveOutHandle Open(unsigned int deviceId, const WaveFormat& format,
                       WaveOutWindow& window) override;
    bool Prepare(WaveOutHandle device, WaveHeader& header) override;
    bool Unprepare(WaveOutHandle device, WaveHeader& header) override;
    bool Write(WaveOutHandle device, WaveHeader& header) override;
    bool Reset(WaveOutHandle device) override;
    bool Close(WaveOutHandle device) override;
    // What FinishNext finished; buffers returned by a reset count as unplayed.
    std::uint64_t PlayedBytes(WaveOutHandle device) const override;
    std::chrono::microseconds OutputLatency(WaveOutHandle) const override { return latency; }

    // Finishes the oldest buffer queued on the open device; false when none is queued.
    bool FinishNext();
    // Buffers queued on the open device.
    std::size_t Queued() const;
    // Whether a playback holds the device open.
    bool IsOpen() const { return !open_.empty(); }
    // The calls recorded since `from`.
    std::vector<std::string> CallsSince(std::size_t from) const;

    std::vector<std::string> names;
    bool refuseFormat = false;
    bool failOpen = false;
    bool failPrepare = false;
    bool failUnprepare = false;
    bool failWrite = false;
    bool failReset = false;
    bool failClose = false;
    std::chrono::microseconds latency{0};

    std::vector<std::string> calls;
    std::vector<std::uint8_t> played;  // every written buffer's bytes, in write order
    std::vector<std::uint32_t> writtenLengths;
    WaveFormat openedFormat;

  private:
    WaveHeaderQueue* Find(WaveOutHandle device);
    void Record(const std::string& call, WaveOutHandle device, const WaveHeader* header);
    // "#0" to "#3": the header's place in the streamer's pool.
    std::string HeaderName(const WaveHeader* header);

    std::map<WaveOutHandle, std::unique_ptr<WaveHeaderQueue>> open_;
    WaveOutHandle lastHandle_ = 0;
    std::map<const WaveHeader*, std::size_t> headerNumbers_;
    std::map<WaveOutHandle, std::uint64_t> playedBytes_;
};

}  // namespace voxmelo::testing
