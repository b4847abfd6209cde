/*
 * Builds and inspects 16-bit PCM WAV headers: ReadFileHead takes a file's first bytes and
 * FindDataTag locates the "data" chunk in them, while WritePcmHeader lays the header down field by
 * field in little-endian order, the stereo and mono helpers calling it without a fact chunk so it
 * fills exactly kPcmHeaderBytes.
 */
#include "workfiles/wav_layout.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

FileHead ReadFileHead(const ByteSource& source) {
    FileHead head;
    head.filled = source.ReadAt(0, head.bytes);
    return head;
}

std::optional<std::size_t> FindDataTag(std::span<const std::uint8_t> head, std::size_t trailing) {
    static constexpr std::uint8_t kTag[4] = {'d', 'a', 't', 'a'};
    // Also keeps head.first from underflowing. Example: with 65536 bytes and trailing 4, the first
    // 65532 are searched, so a tag found at 65528 still has its 4 bytes after it.
    if (head.size() < 4 + trailing) {
        return std::nullopt;
    }
    const auto searched = head.first(head.size() - trailing);
    const auto found =
        std::search(searched.begin(), searched.end(), std::begin(kTag), std::end(kTag));
    if (found == searched.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - searched.begin());
}

void WritePcmHeader(std::span<std::uint8_t> out, int channels, std::uint32_t dataBytes,
                    std::optional<std::uint32_t> factFrames) {
    constexpr std::uint32_t kRate = kSongRate;
    const std::size_t headerBytes = kPcmHeaderBytes + (factFrames ? kFactChunkBytes : 0);
    assert(out.size() >= headerBytes);
    const auto blockAlign = static_cast<std::uint16_t>(2 * channels);
    std::uint8_t* p = out.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size counts all after its own 8 bytes, 36 + dataBytes or 48 + dataBytes with fact;
    // the sum is 32-bit and wraps past 0xFFFFFFFF.
    WriteLe32(p + 4, static_cast<std::uint32_t>(headerBytes - 8) + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    WriteLe32(p + 16, 16);
    WriteLe16(p + 20, 1);
    WriteLe16(p + 22, static_cast<std::uint16_t>(channels));
    WriteLe32(p + 24, kRate);
    // Byte rate is rate times block align, 176400 for stereo at 44.1 kHz.
    WriteLe32(p + 28, kRate * blockAlign);
    WriteLe16(p + 32, blockAlign);
    WriteLe16(p + 34, 16);
    p += 36;
    if (factFrames) {
        std::memcpy(p, "fact", 4);
        WriteLe32(p + 4, 4);
        WriteLe32(p + 8, *factFrames);
        p += kFactChunkBytes;
    }
    std::memcpy(p, "data", 4);
    WriteLe32(p + 4, dataBytes);
}

std::array<std::uint8_t, kStereoHeaderBytes> MakeStereoHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kStereoHeaderBytes> header;
    WritePcmHeader(header, 2, dataBytes);
    return header;
}

std::array<std::uint8_t, kStereoHeaderBytes> MakeMonoHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kStereoHeaderBytes> header;
    WritePcmHeader(header, 1, dataBytes);
    return header;
}

}  // namespace voxmelo
