#include "workfiles/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "workfiles/file_error.h"

namespace voxmelo {

std::string AtomicFileWriter::TemporaryPathFor(const std::string& path) {
    const std::filesystem::path target(path);
    std::string name = ".";
    name.append(target.filename().string()).append(".partial");
    return (target.parent_path() / name).string();
}

AtomicFileWriter::AtomicFileWriter(std::string path)
    : path_(std::move(path)), temporaryPath_(TemporaryPathFor(path_)) {
    // A leftover of a killed run, or anything planted under this name, is replaced rather than
    // written through.
    ::unlink(temporaryPath_.c_str());
    fd_ =
        ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(path_, errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void AtomicFileWriter::Commit(Flush flush) {
    if (flush == Flush::kToDisk && ::fsync(fd_) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        throw FileError::FromErrno(path_, error);
    }
    // Swapping the names keeps the replacement atomic like a rename, but spares the file system
    // from writing out the whole new file at once when it sees an existing file replaced;
    // the previous content, now under the temporary name, is removed afterwards.
    if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) ==
        0) {
        ::unlink(temporaryPath_.c_str());
        return;
    }
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.c_str());
        throw FileError::FromErrno(path_, error);
    }
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

}  // namespace voxmelo
