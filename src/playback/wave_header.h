#pragma once

#include <cstdint>

namespace voxmelo {

// Flags of a WaveHeader that the output device sets: prepared for the device, and given back
// finished (played, or returned by a reset).
inline constexpr std::uint32_t WHDR_DONE = 1;
inline constexpr std::uint32_t WHDR_PREPARED = 2;

// Describes one playback buffer to the output device. The streamer owns the header and its
// buffer; while the header is queued on a device, only the device reads the buffer.
struct WaveHeader {
    std::uint8_t* data = nullptr;    // the buffer
    std::uint32_t bufferLength = 0;  // bytes of sound in data
    std::uint32_t flags = 0;         // WHDR_DONE, WHDR_PREPARED
};

}  // namespace voxmelo
