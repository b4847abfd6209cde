#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace voxmelo {

// Random-access bytes of a file or a memory buffer. ReadAt is safe to call from several
// threads at once.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Reads up to out.size() bytes at offset and returns how many were read: fewer at the end
    // of the data, none past it. Throws FileError when the underlying read fails.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

    // Like ReadAt, but the part of out that the data does not fill is set to zero.
    void ReadZeroFilled(std::uint64_t offset, std::span<std::uint8_t> out) const;

    // How many bytes there are to read. Found by probing with ReadAt unless a source knows.
    virtual std::uint64_t Size() const;
    // The file the bytes come from, for messages; empty for bytes in memory.
    virtual std::string Name() const { return {}; }
    // Releases the underlying file before the source goes away, for readers that report a
    // failed close; nothing is read afterwards. Throws FileError when the close fails.
    virtual void Close() {}
};

class FileByteSource final : public ByteSource {
  public:
    // Throws FileError when the file cannot be opened for reading or is no regular file (a
    // folder, a named pipe, a device).
    explicit FileByteSource(std::string path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    // The size when the file was opened.
    std::uint64_t Size() const override { return size_; }
    std::string Name() const override { return path_; }
    void Close() override;
    const std::string& path() const { return path_; }
    // The device and inode of the open file, which tell whether two names are one file.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

  private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

class MemoryByteSource final : public ByteSource {
  public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes, std::string name = {})
        : bytes_(bytes), name_(std::move(name)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    std::uint64_t Size() const override { return bytes_.size(); }
    std::string Name() const override { return name_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::string name_;
};

// Reads out.size() bytes of the open file fd at offset, as pread does but on through
// interruptions and short reads, never from limit on; returns how many were read (fewer at the
// file's end). Throws FileError naming `name` when a read fails.
std::size_t ReadFullyAt(int fd, const std::string& name, std::uint64_t offset,
                        std::span<std::uint8_t> out,
                        std::uint64_t limit = std::numeric_limits<std::int64_t>::max());

// Reads at most maxBytes of the file at path from offset on; a short file gives fewer. Throws
// FileError.
std::vector<std::uint8_t> ReadFilePrefix(const std::string& path, std::uint64_t offset,
                                         std::size_t maxBytes);

}  // namespace voxmelo
