#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace voxmelo {

class ByteSource;

// The "data" tag is searched for in this many bytes at the start of a WAV file.
inline constexpr std::size_t kHeadSearchBytes = 65536;

// The first kHeadSearchBytes of a file; bytes past the file's end are zero and never part of
// a tag.
struct FileHead {
    std::array<std::uint8_t, kHeadSearchBytes> bytes{};
    std::size_t filled = 0;
};
FileHead ReadFileHead(const ByteSource& source);

// Position of the first "data" tag in head such that the tag and `trailing` more bytes lie
// inside head; nothing when there is none.
std::optional<std::size_t> FindDataTag(std::span<const std::uint8_t> head,
                                       std::size_t trailing = 0);

// Bytes of the canonical header of a 16-bit PCM file, and of the "fact" chunk some add.
inline constexpr std::size_t kPcmHeaderBytes = 44;
inline constexpr std::size_t kFactChunkBytes = 12;

// Writes the header of a 44.1 kHz, 16-bit PCM file of `channels` channels whose sample data
// takes dataBytes: "RIFF", a 16-byte "fmt " chunk, a "fact" chunk stating factFrames when
// given, and the "data" chunk's own header. `out` takes kPcmHeaderBytes, plus kFactChunkBytes
// with the fact chunk. Every WAV header the program writes comes from here.
void WritePcmHeader(std::span<std::uint8_t> out, int channels, std::uint32_t dataBytes,
                    std::optional<std::uint32_t> factFrames = std::nullopt);

// The canonical header of a 44.1 kHz, 16-bit stereo PCM file holding dataBytes of frames.
inline constexpr std::size_t kStereoHeaderBytes = kPcmHeaderBytes;
std::array<std::uint8_t, kStereoHeaderBytes> MakeStereoHeader(std::uint32_t dataBytes);

// The canonical header of a 44.1 kHz, 16-bit mono PCM file holding dataBytes of samples.
std::array<std::uint8_t, kStereoHeaderBytes> MakeMonoHeader(std::uint32_t dataBytes);

// The largest data size that still fits a 32-bit RIFF size (data + 36).
inline constexpr std::uint64_t kMaxStereoDataBytes = 0xFFFFFFFFull - 36;

}  // namespace voxmelo
