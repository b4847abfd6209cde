/*
 * Gives wave files and in-memory bytes the same read-by-offset interface. OpenRiffFile maps open
 * failures to wave error codes and refuses anything that is not a regular file. The file source
 * owns its descriptor until Close or destruction.
 */
#include "playback/riff_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "playback/wave_file.h"

namespace voxmelo {

namespace {

class FileRiffSource final : public RiffSource {
  public:
    explicit FileRiffSource(int fd) : fd_(fd) {}
    ~FileRiffSource() override {
        // Close sets fd_ to -1, so a source already closed is not closed again here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileRiffSource(const FileRiffSource&) = delete;
    FileRiffSource& operator=(const FileRiffSource&) = delete;

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t total = 0;
        // pread may return fewer bytes than asked, so reading goes on until out is full, the file
        // ends (0) or an error occurs. The bound keeps offset + total within off_t's range.
        while (total < out.size() && offset + total <= static_cast<std::uint64_t>(INT64_MAX)) {
            const ssize_t got = ::pread(fd_, out.data() + total, out.size() - total,
                                        static_cast<off_t>(offset + total));
            // An interrupted read is retried rather than taken as the end of the data.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    int Close() override {
        const int result = ::close(fd_);
        fd_ = -1;
        // Every failure of close maps to the one code kWaveErrorCannotClose.
        return result == 0 ? 0 : kWaveErrorCannotClose;
    }

  private:
    int fd_;
};

int OpenErrorCode(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return kWaveErrorFileNotFound;
        case EACCES:
        case EPERM:
            return kWaveErrorAccessDenied;
        default:
            return kWaveErrorCannotOpen;
    }
}

}  // namespace

std::unique_ptr<RiffSource> OpenRiffFile(const std::string& path, int& error) {
    // Non-blocking, so that a FIFO cannot hang the open; only regular files are played.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = OpenErrorCode(errno);
        return nullptr;
    }
    struct stat status {};
    // A FIFO, directory or device opens at once without blocking and is then refused here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = kWaveErrorCannotOpen;
        return nullptr;
    }
    return std::make_unique<FileRiffSource>(fd);
}

std::size_t MemoryRiffSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    // Example: 10 bytes, offset 8, out of 4 bytes: copies 10 − 8 = 2.
    const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
}

}  // namespace voxmelo
