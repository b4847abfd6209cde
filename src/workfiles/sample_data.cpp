/*
 * Finds where a WAV file's samples lie. WalkChunks follows the RIFF chunk list and takes the first
 * "data" chunk that comes after a "fmt " chunk. When that gives nothing, FindSampleData falls back
 * to the first "data" tag that FindDataTag finds in the file's head. Both paths go through At,
 * which cuts the declared length to the bytes the file holds. LocateSampleData turns a miss into
 * an InputError.
 */
#include "workfiles/sample_data.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

// A file of more chunks than this before its samples is no recording; the search decides.
constexpr int kMaxChunksWalked = 4096;

// held is what the file has from offset on, or 0 past its end. With offset 44, declared 1000 and
// fileSize 544, bytes is 500.
SampleData At(std::uint64_t offset, std::uint32_t declared, std::uint64_t fileSize) {
    const std::uint64_t held = fileSize > offset ? fileSize - offset : 0;
    return {offset, declared, std::min<std::uint64_t>(declared, held)};
}

std::optional<SampleData> WalkChunks(const ByteSource& file, std::uint64_t size) {
    std::array<std::uint8_t, 12> riff{};
    if (file.ReadAt(0, riff) < riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    bool formatSeen = false;
    std::uint64_t at = riff.size();
    // Stops when no full 8-byte chunk header fits before size, or after kMaxChunksWalked chunks.
    for (int walked = 0; walked < kMaxChunksWalked && at + 8 <= size; ++walked) {
        std::array<std::uint8_t, 8> header{};
        if (file.ReadAt(at, header) < header.size()) {
            break;
        }
        const std::uint32_t length = ReadLe32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            formatSeen = true;
        } else if (formatSeen && std::memcmp(header.data(), "data", 4) == 0) {
            return At(at + 8, length, size);
        }
        // Chunks are padded to even length: a 5-byte chunk at 12 puts the next header at 12 + 8 +
        // 5 + 1 = 26.
        at += 8 + std::uint64_t{length} + (length & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<SampleData> FindSampleData(const ByteSource& file) {
    const std::uint64_t size = file.Size();
    if (auto walked = WalkChunks(file, size)) {
        return walked;
    }
    const FileHead head = ReadFileHead(file);
    const auto tag = FindDataTag(std::span(head.bytes).first(head.filled));
    if (!tag) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> declared{};
    // The length sits in the 4 bytes after the tag. A tag near the end of the file gets zero for
    // the bytes it lacks.
    file.ReadZeroFilled(*tag + 4, declared);
    return At(*tag + 8, ReadLe32(declared.data()), size);
}

SampleData LocateSampleData(const ByteSource& file) {
    if (auto found = FindSampleData(file)) {
        return *found;
    }
    throw InputError(file.Name(),
                     "no \"data\" chunk, nor a \"data\" tag in the first 65,536 bytes");
}

}  // namespace voxmelo
