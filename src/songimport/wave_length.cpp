/*
 * Checks the 12-byte RIFF/WAVE header, then walks chunks, each an 8-byte tag and little-endian
 * size. It notes the block align from "fmt " and the frame count from "fact", and stops at "data",
 * keeping its size and judging whether it is a placeholder.
 */
#include "songimport/wave_length.h"

#include <array>
#include <string_view>

#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

namespace {

// This caps the walk, so that a file of many tiny chunks is not read to its end.
constexpr int kMaxChunksWalked = 4096;
constexpr std::uint32_t kStreamedDataBytes = 0x7FFFF000;

std::string_view Tag(const std::array<std::uint8_t, 8>& header) {
    return {reinterpret_cast<const char*>(header.data()), 4};
}

}  // namespace

WaveLength ReadWaveLength(const ByteSource& file) {
    WaveLength length;
    std::array<std::uint8_t, 12> riff{};
    if (file.ReadAt(0, riff) < riff.size() ||
        std::string_view(reinterpret_cast<const char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(riff.data() + 8), 4) != "WAVE") {
        return length;
    }
    const std::uint64_t size = file.Size();
    std::uint64_t at = 12;
    for (int walked = 0; walked < kMaxChunksWalked && at + 8 <= size; ++walked) {
        std::array<std::uint8_t, 8> header{};
        file.ReadAt(at, header);
        const std::uint32_t bytes = ReadLe32(header.data() + 4);
        const std::uint64_t body = at + 8;
        if (Tag(header) == "fmt ") {
            std::array<std::uint8_t, 14> format{};
            if (file.ReadAt(body, format) == format.size()) {
                length.blockAlign = ReadLe16(format.data() + 12);
            }
        } else if (Tag(header) == "fact") {
            std::array<std::uint8_t, 4> frames{};
            if (bytes >= 4 && file.ReadAt(body, frames) == frames.size()) {
                length.factFrames = ReadLe32(frames.data());
            }
        } else if (Tag(header) == "data") {
            length.dataBytes = bytes;
            const std::uint64_t held = size - body;
            // A size of zero is a placeholder, and so is a size of at least 0x7FFFF000 that runs
            // past the file's end: a 1 MB file stating 0xFFFFFFFF data bytes is one.
            length.placeholder = bytes == 0 || (bytes >= kStreamedDataBytes && held < bytes);
            return length;
        }
        // A chunk body of odd size is followed by one pad byte.
        at = body + bytes + (bytes & 1);
    }
    return length;
}

}  // namespace voxmelo
