#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/wave_format.h"
#include "playback/wave_header.h"

namespace voxmelo {

// An open output device; 0 is no device. A device never hands out the same handle twice, so
// a handle in a late notice can always be told apart from the device open now.
using WaveOutHandle = std::uint64_t;

// The device id that lets the system choose its default output; ids 0, 1, ... name the
// outputs in the order of WaveOutDevice::OutputNames.
inline constexpr unsigned int WAVE_MAPPER = static_cast<unsigned int>(-1);

// Receives the device's buffer-done notices. PostWaveOutDone only queues the notice: it is
// handled later on the UI thread, one at a time, never from inside a device call. The Qt back
// end's PlaybackPump queues it on the Qt event loop.
class WaveOutWindow {
  public:
    virtual ~WaveOutWindow() = default;
    virtual void PostWaveOutDone(WaveOutHandle device, WaveHeader* header) = 0;
};

// The wave-output device: the sound server behind the Qt back end, or a test double. Every
// call comes from the UI thread. The header flags follow WaveHeaderQueue's rules, which every
// implementation uses.
class WaveOutDevice {
  public:
    virtual ~WaveOutDevice() = default;

    // The product names of the outputs; the device id of names[i] is i.
    virtual std::vector<std::string> OutputNames() = 0;

    // Whether output `deviceId` can play `format`; opens nothing.
    virtual bool Query(unsigned int deviceId, const WaveFormat& format) = 0;

    // Opens output `deviceId` for `format`. Every buffer that the device finishes or that a
    // reset returns is marked WHDR_DONE and posted to `window`. Returns 0 on failure.
    virtual WaveOutHandle Open(unsigned int deviceId, const WaveFormat& format,
                               WaveOutWindow& window) = 0;

    // Marks the header WHDR_PREPARED. Fails while the header is queued.
    virtual bool Prepare(WaveOutHandle device, WaveHeader& header) = 0;
    // Clears WHDR_PREPARED. Fails while the header is queued.
    virtual bool Unprepare(WaveOutHandle device, WaveHeader& header) = 0;
    // Queues a prepared header behind those already queued and clears its WHDR_DONE; the
    // device plays header.bufferLength bytes of header.data. Fails for an unprepared header.
    virtual bool Write(WaveOutHandle device, WaveHeader& header) = 0;
    // Stops at once and gives every queued header back as finished, in queue order; their
    // notices are posted before Reset returns and so arrive after it.
    virtual bool Reset(WaveOutHandle device) = 0;
    // Closes the device; its handle is forgotten whatever the result. Sound already taken by
    // the device still plays to its end unless a reset came first.
    virtual bool Close(WaveOutHandle device) = 0;

    // Bytes of sound of `device` that have been played, as far as the device can tell; also
    // while a closed device plays out what it took. 0 for a device it no longer knows.
    virtual std::uint64_t PlayedBytes(WaveOutHandle device) const = 0;
    // How long sound taken from the buffers now takes until it is heard; 0 when the device
    // cannot tell.
    virtual std::chrono::microseconds OutputLatency(WaveOutHandle device) const = 0;
};

}  // namespace voxmelo
