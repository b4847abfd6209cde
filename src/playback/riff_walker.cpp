/*
 * Walks RIFF chunks over a ByteSource through one forward position. FindRiff finds the top-level
 * form, FindChunk a chunk inside it, Read reads data from there, and Ascend skips to the chunk's
 * end. Read failures thrown as FileError become short reads.
 */
#include "playback/riff_walker.h"

#include <array>

#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

namespace {

constexpr std::uint32_t kRiffId = FourCc("RIFF");
constexpr std::uint64_t kChunkHeaderBytes = 8;

// Where the chunk after one that starts at `at` with `size` data bytes begins.
std::uint64_t NextChunk(std::uint64_t at, std::uint32_t size) {
    // Chunks are padded to an even length: a 5-byte chunk at 12 is followed by the next chunk at
    // 12 + 8 + 5 + 1 = 26.
    return at + kChunkHeaderBytes + size + (size & 1u);
}

}  // namespace

std::size_t RiffWalker::ReadAt(std::uint64_t at, std::span<std::uint8_t> out) {
    // A FileError reads as zero bytes, so the searches stop as they would at the end of the file.
    try {
        return source_->ReadAt(at, out);
    } catch (const FileError&) {
        return 0;
    }
}

bool RiffWalker::ReadHeader(std::uint64_t at, std::span<std::uint8_t> header) {
    return ReadAt(at, header) == header.size();
}

bool RiffWalker::FindRiff(std::uint32_t formType, RiffChunk& chunk) {
    std::array<std::uint8_t, 12> header{};
    // The loop ends when fewer than 12 bytes remain at `at`. position_ changes only on a match.
    for (std::uint64_t at = position_; ReadHeader(at, header);) {
        const std::uint32_t id = ReadLe32(&header[0]);
        const std::uint32_t size = ReadLe32(&header[4]);
        if (id == kRiffId && ReadLe32(&header[8]) == formType) {
            chunk = RiffChunk{id, size, formType, at + kChunkHeaderBytes};
            // Moves past the 12-byte header and form type, so the next FindChunk searches the
            // form's sub-chunks.
            position_ = at + header.size();
            return true;
        }
        at = NextChunk(at, size);
    }
    return false;
}

bool RiffWalker::FindChunk(std::uint32_t id, const RiffChunk& parent, RiffChunk& chunk) {
    const std::uint64_t parentEnd = parent.dataOffset + parent.size;
    std::array<std::uint8_t, kChunkHeaderBytes> header{};
    // The header has to fit inside the parent. For a parent whose stated size reaches past the
    // file, the search ends at the file's end instead.
    for (std::uint64_t at = position_;
         at + kChunkHeaderBytes <= parentEnd && ReadHeader(at, header);) {
        const std::uint32_t size = ReadLe32(&header[4]);
        if (ReadLe32(&header[0]) == id) {
            chunk = RiffChunk{id, size, 0, at + kChunkHeaderBytes};
            // Stays on the chunk's data so that Read reads it. Ascend has to come before a search
            // for a sibling chunk.
            position_ = chunk.dataOffset;
            return true;
        }
        at = NextChunk(at, size);
    }
    return false;
}

std::size_t RiffWalker::Read(std::span<std::uint8_t> out) {
    const std::size_t got = ReadAt(position_, out);
    position_ += got;
    return got;
}

void RiffWalker::Ascend(const RiffChunk& chunk) {
    position_ = chunk.dataOffset + chunk.size + (chunk.size & 1u);
}

}  // namespace voxmelo
