#include "workfiles/atomic_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "workfiles/file_error.h"
#include "workfiles/file_write_calls.h"

namespace voxmelo {

std::string AtomicFileWriter::TemporaryPathFor(const std::string& path) {
    const std::filesystem::path target(path);
    std::string name = ".";
    name.append(target.filename().string()).append(".partial");
    return (target.parent_path() / name).string();
}

AtomicFileWriter::AtomicFileWriter(std::string path)
    : path_(std::move(path)),
      temporaryPath_(TemporaryPathFor(path_)),
      calls_(CurrentFileWriteCalls()) {
    // The names are swapped in the end, and a folder would be swapped aside as readily as a
    // file.
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path_, ignored))) {
        throw FileError(path_, std::strerror(EISDIR));
    }
    // A leftover of a killed run, or anything planted under this name, is replaced rather than
    // written through.
    calls_.Unlink(temporaryPath_.c_str());
    fd_ = calls_.Open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      0666);
    if (fd_ < 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        calls_.Close(fd_);
        calls_.Unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = calls_.Write(fd_, bytes.data() + done, bytes.size() - done);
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
    if (flush == Flush::kToDisk && calls_.Fsync(fd_) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (calls_.Close(fd) != 0) {
        const int error = errno;
        calls_.Unlink(temporaryPath_.c_str());
        throw FileError::FromErrno(path_, error);
    }
    // Swapping the names keeps the replacement atomic like a rename, but spares the file system
    // from writing out the whole new file at once when it sees an existing file replaced;
    // the previous content, now under the temporary name, is removed afterwards.
    if (calls_.Exchange(temporaryPath_.c_str(), path_.c_str()) == 0) {
        calls_.Unlink(temporaryPath_.c_str());
        return;
    }
    if (calls_.Rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        calls_.Unlink(temporaryPath_.c_str());
        throw FileError::FromErrno(path_, error);
    }
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

}  // namespace voxmelo
