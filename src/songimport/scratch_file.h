#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "songimport/song_conversion.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

// A file without a name in the temporary folder ($TMPDIR, else /tmp), read and written at
// will: it goes away with the process however the process ends, so that nothing is left on
// disk. A recording converted into one is a song for the run alone.
class ScratchFile final : public ByteSource, public SongOutput {
  public:
    // name: what messages call the bytes. Throws FileError naming the temporary folder.
    explicit ScratchFile(std::string name);
    ~ScratchFile() override;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Throw FileError naming the temporary folder (a full disk).
    void Append(std::span<const std::uint8_t> bytes);
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    // Appends what can be read from fd, up to its end or limit bytes, whichever comes first;
    // returns whether the end came first. The temporary folder's free room is looked at before
    // each stretch, so that a stream without end never fills the disk: FileError naming the
    // folder when it runs short.
    bool AppendAllOf(int fd, const std::string& what, std::uint64_t limit);

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    std::uint64_t Size() const override { return size_; }
    std::string Name() const override { return name_; }

  private:
    void RequireRoom() const;

    std::string name_;
    std::string folder_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace voxmelo
