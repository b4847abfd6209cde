#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "workfiles/byte_source.h"

namespace voxmelo {

// A chunk's four-character code as the file stores it, first character in the lowest byte.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

struct RiffChunk {
    std::uint32_t id = 0;
    std::uint32_t size = 0;        // as the chunk header states; may reach past the file's end
    std::uint32_t formType = 0;    // RIFF chunks only
    std::uint64_t dataOffset = 0;  // first byte after the header (of a RIFF chunk: its form type)
};

// Walks the chunks of a RIFF file from a current position, as a reader that moves forward
// through the file: descend into a chunk, read within it, ascend out of it. A failed read
// counts as the end of the bytes.
class RiffWalker {
  public:
    explicit RiffWalker(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

    // Searches the top level from the current position on for a "RIFF" chunk of `formType`.
    // Found: fills `chunk` and moves past the form type. Not found: false, position unchanged.
    bool FindRiff(std::uint32_t formType, RiffChunk& chunk);

    // Searches inside `parent` from the current position on for a chunk `id`; the chunk's
    // header must lie inside the parent. Found: fills `chunk` and moves to its first data
    // byte. Not found: false, position unchanged.
    bool FindChunk(std::uint32_t id, const RiffChunk& parent, RiffChunk& chunk);

    // Reads up to out.size() bytes from the current position on and moves past them; returns
    // how many were read.
    std::size_t Read(std::span<std::uint8_t> out);

    // Moves to the end of `chunk`, past the pad byte that follows an odd-sized chunk.
    void Ascend(const RiffChunk& chunk);

    // Closes the source; throws FileError when that fails.
    void Close() { source_->Close(); }

    std::uint64_t position() const { return position_; }

  private:
    // Reads `header.size()` bytes at `at`; false when the file ends before.
    bool ReadHeader(std::uint64_t at, std::span<std::uint8_t> header);
    std::size_t ReadAt(std::uint64_t at, std::span<std::uint8_t> out);

    std::unique_ptr<ByteSource> source_;
    std::uint64_t position_ = 0;
};

}  // namespace voxmelo
