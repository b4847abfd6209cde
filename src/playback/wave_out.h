#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "playback/message_sink.h"
#include "playback/wave_file.h"
#include "playback/wave_header.h"
#include "playback/wave_out_device.h"

namespace voxmelo {

inline constexpr int WAVE_BUFFER_COUNT = 4;
inline constexpr std::uint32_t WAVE_BUFFER_SIZE = 65536;

// The output streamer: plays the file that `file` has open through four 64 KiB buffers on
// `device`. Failures are shown in `messages` (110 to 119). UI thread only.
class WaveOutStreamer {
  public:
    WaveOutStreamer(WaveOutDevice& device, WaveFile& file, MessageSink& messages);
    WaveOutStreamer(const WaveOutStreamer&) = delete;
    WaveOutStreamer& operator=(const WaveOutStreamer&) = delete;

    // Start-up: the pool of headers (message 110), then the four zero-filled buffers (111).
    bool CreatePool();
    bool AllocBuffers();

    // The play commands' start, after the file has been opened.
    bool Query(unsigned int deviceId);                        // message 112
    bool Open(unsigned int deviceId, WaveOutWindow& window);  // messages 115, 113
    bool Start();  // the first fill of up to four buffers; messages 111, 116, 118

    // A buffer-done notice from the device: takes the header back and, while blocks remain,
    // refills and requeues it. Returns true when it was requeued. Stale notices (after a stop,
    // for another device, or for a header queued again) change nothing.
    bool Refill(WaveOutHandle device, WaveHeader* header);

    void Reset();  // stops and takes every buffer back; messages 119, 117
    bool Close();  // message 114

    // Shutdown, after Reset and Close: the buffers and the pool go.
    void FreePool();

    bool IsOpen() const { return handle_ != 0; }
    bool AllBuffersDone() const { return queued_ <= 0; }
    // The open device; 0 when closed.
    WaveOutHandle handle() const { return handle_; }
    // Buffers handed to the device and not yet taken back.
    std::int32_t queued() const { return queued_; }

    // Bytes of sound that the device reports played in the last playback, also while a
    // closed device still plays out what it holds.
    std::uint64_t PlayedBytes() const;
    // How far the device plays behind what it has taken from the buffers.
    std::chrono::microseconds OutputLatency() const;

  private:
    // The four headers and the buffers they describe: header i describes buffer i.
    struct Pool {
        std::array<WaveHeader, WAVE_BUFFER_COUNT> headers{};
        std::array<std::unique_ptr<std::uint8_t[]>, WAVE_BUFFER_COUNT> buffers;
    };

    bool PoolComplete() const;
    bool IsPoolHeader(const WaveHeader* header) const;

    WaveOutDevice& device_;
    WaveFile& file_;
    MessageSink& messages_;
    std::unique_ptr<Pool> pool_;
    WaveOutHandle handle_ = 0;
    WaveOutHandle lastHandle_ = 0;  // the device of the last playback, for its progress
    std::int32_t queued_ = 0;
};

}  // namespace voxmelo
