#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "workfiles/little_endian.h"

namespace voxmelo::testing {

// A canonical 44-byte mono 44.1 kHz 16-bit header declaring declaredBytes of data, followed by
// sampleBytes of data whose samples are (n * 7) & 0x7FFF, recognisable and never zero past 0.
inline std::vector<std::uint8_t> MonoWav(std::uint32_t declaredBytes, std::uint32_t sampleBytes) {
    std::vector<std::uint8_t> file(44 + sampleBytes);
    std::uint8_t* p = file.data();
    std::memcpy(p, "RIFF", 4);
    WriteLe32(p + 4, 36 + declaredBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    WriteLe32(p + 16, 16);
    WriteLe16(p + 20, 1);
    WriteLe16(p + 22, 1);
    WriteLe32(p + 24, 44100);
    WriteLe32(p + 28, 88200);
    WriteLe16(p + 32, 2);
    WriteLe16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    WriteLe32(p + 40, declaredBytes);
    for (std::uint32_t n = 0; n < sampleBytes / 2; ++n) {
        WriteLe16(p + 44 + 2 * n, static_cast<std::uint16_t>((n * 7) & 0x7FFF));
    }
    return file;
}

// The same header followed by exactly these samples.
inline std::vector<std::uint8_t> MonoWavOf(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    std::vector<std::uint8_t> file = MonoWav(dataBytes, 0);
    file.resize(44 + dataBytes);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        WriteLe16(file.data() + 44 + 2 * n, static_cast<std::uint16_t>(samples[n]));
    }
    return file;
}

inline std::int16_t SampleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(ReadLe16(bytes.data() + offset));
}

}  // namespace voxmelo::testing
