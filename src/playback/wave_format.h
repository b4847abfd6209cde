#pragma once

#include <array>
#include <cstdint>

#include "workfiles/little_endian.h"

namespace voxmelo {

// The 18-byte sound format of a WAV file's "fmt " chunk, kept as the bytes the file holds
// (little-endian): tag, channels, samples per second, average bytes per second, block
// alignment, bits per sample, size of the extra format bytes.
struct WaveFormat {
    static constexpr std::size_t kBytes = 18;
    std::array<std::uint8_t, kBytes> bytes{};

    std::uint16_t formatTag() const { return ReadLe16(&bytes[0]); }
    std::uint16_t channels() const { return ReadLe16(&bytes[2]); }
    std::uint32_t samplesPerSec() const { return ReadLe32(&bytes[4]); }
    std::uint32_t avgBytesPerSec() const { return ReadLe32(&bytes[8]); }
    std::uint16_t blockAlign() const { return ReadLe16(&bytes[12]); }
    std::uint16_t bitsPerSample() const { return ReadLe16(&bytes[14]); }
    std::uint16_t extraSize() const { return ReadLe16(&bytes[16]); }
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;

}  // namespace voxmelo
