/*
 * Reads bytes at given offsets from files or from memory. ReadAt fills what it can of a span and
 * returns how many bytes it got. ReadZeroFilled pads the rest with zeros, and the base Size finds
 * a length by probing single bytes. FileByteSource opens only regular files, records their size,
 * device and inode, and reads through ReadFullyAt, which retries short and interrupted preads.
 */
#include "workfiles/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "workfiles/file_error.h"

namespace voxmelo {

void ByteSource::ReadZeroFilled(std::uint64_t offset, std::span<std::uint8_t> out) const {
    const std::size_t got = ReadAt(offset, out);
    // got is at most out.size(), so only the part past the source's end is zeroed; an offset
    // wholly past the end gives all zeros.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
}

std::uint64_t ByteSource::Size() const {
    std::uint8_t byte = 0;
    const auto readable = [&](std::uint64_t offset) {
        return ReadAt(offset, std::span(&byte, 1)) == 1;
    };
    if (!readable(0)) {
        return 0;
    }
    // low can be read, high cannot: the size is high once they are neighbours.
    std::uint64_t low = 0;
    std::uint64_t high = 1;
    // Doubling finds a power of two that cannot be read; a 5-byte source reads 1, 2 and 4 and
    // fails at 8, leaving low 4 and high 8. The cap at 2^62 keeps high from overflowing.
    while (high < (std::uint64_t{1} << 62) && readable(high)) {
        low = high;
        high *= 2;
    }
    // Halving then closes in: middle 6 fails and middle 5 fails, leaving low 4 and high 5, so the
    // size is 5.
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (readable(middle) ? low : high) = middle;
    }
    return high;
}

FileByteSource::FileByteSource(std::string path) : path_(std::move(path)) {
    // A named pipe under a work file's name would block the open until something writes to
    // it; only regular files are read.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        throw FileError::FromErrno(path_, errno);
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        // If fstat itself failed, status is still zeroed, so the error reads as not a regular
        // file.
        const bool folder = S_ISDIR(status.st_mode);
        throw FileError(path_, folder ? std::strerror(EISDIR) : "not a regular file",
                        folder ? EISDIR : 0);
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    device_ = status.st_dev;
    inode_ = status.st_ino;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FileByteSource::Close() {
    if (fd_ < 0) {
        return;
    }
    const int result = ::close(fd_);
    // fd_ is cleared before the error is thrown, so the destructor never closes the descriptor a
    // second time.
    fd_ = -1;
    if (result != 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

std::size_t ReadFullyAt(int fd, const std::string& name, std::uint64_t offset,
                        std::span<std::uint8_t> out, std::uint64_t limit) {
    std::size_t total = 0;
    // Stops at limit as well as at the end of out; a zero-byte read means end of file, so the
    // count may fall short of out.size().
    while (total < out.size() && offset + total < limit) {
        const ssize_t got =
            ::pread(fd, out.data() + total, out.size() - total, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(name, errno);
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return ReadFullyAt(fd_, path_, offset, out);
}

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= bytes_.size()) {
        return 0;
    }
    // The smaller of the room in out and the bytes left after offset.
    const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
}

std::vector<std::uint8_t> ReadFilePrefix(const std::string& path, std::uint64_t offset,
                                         std::size_t maxBytes) {
    const FileByteSource file(path);
    std::vector<std::uint8_t> bytes(maxBytes);
    // The vector shrinks to the bytes actually read, so a short file gives fewer than maxBytes.
    bytes.resize(file.ReadAt(offset, bytes));
    return bytes;
}

}  // namespace voxmelo
