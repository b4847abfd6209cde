#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "workfiles/byte_source.h"

namespace voxmelo {

// A song as a WAV file that starts at one of its samples, read in place: the canonical mono
// header, then the song's sample data from that sample on. Playing it plays the song from
// there without copying it.
class SongFromPoint final : public ByteSource {
  public:
    // song's samples lie at dataOffset, dataBytes of them; startSample is cut to their end.
    SongFromPoint(std::unique_ptr<ByteSource> song, std::uint64_t dataOffset,
                  std::uint64_t dataBytes, std::uint64_t startSample);

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    std::uint64_t Size() const override;
    std::string Name() const override { return song_->Name(); }

  private:
    std::unique_ptr<ByteSource> song_;
    std::uint64_t first_;  // the song's byte that follows the header
    std::uint64_t bytes_;
    std::array<std::uint8_t, 44> header_;
};

}  // namespace voxmelo
