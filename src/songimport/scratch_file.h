#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "workfiles/byte_source.h"

namespace voxmelo {

// A file without a name in the temporary folder ($TMPDIR, else /tmp), read and written at
// will: it goes away with the process however the process ends, so that nothing is left on
// disk.
class ScratchFile final : public ByteSource {
  public:
    // name: what messages call the bytes. Throws FileError naming the temporary folder.
    explicit ScratchFile(std::string name);
    ~ScratchFile() override;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Throw FileError naming the temporary folder (a full disk).
    void Append(std::span<const std::uint8_t> bytes);
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Appends everything that can be read from fd, up to its end.
    void AppendAllOf(int fd, const std::string& what);

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    std::uint64_t Size() const override { return size_; }
    std::string Name() const override { return name_; }

  private:
    std::string name_;
    std::string folder_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace voxmelo
