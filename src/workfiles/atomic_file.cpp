/*
 * Replaces a file so that readers see either its old content or the whole new content. The
 * constructor checks what lies at the path, resolves a symbolic link to its target, clears stale
 * temporaries in that folder and opens a uniquely named temporary file beside the target. Write
 * and WriteAt fill that file. Commit runs Complete, Swap and Release in that order, moving stage_
 * from kWriting through kComplete and kSwapped to kDone. CommitTogether spreads these steps over
 * several writers. The destructor cleans up after whichever stage was reached.
 */
#include "workfiles/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/file_write_calls.h"
#include "workfiles/signals_held.h"

namespace voxmelo {

namespace {

// Why a path that exists is not replaced; nothing for a regular file.
const char* RefusalOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return nullptr;
    }
    // stat follows links, so these types are those of the final target; a link to a folder is
    // refused here too.
    if (S_ISDIR(mode)) {
        return std::strerror(EISDIR);
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device, not a regular file; it is left as it is";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe, not a regular file; it is left as it is";
    }
    if (S_ISSOCK(mode)) {
        return "a socket, not a regular file; it is left as it is";
    }
    return "not a regular file; it is left as it is";
}

// Bounds the retries when a freshly chosen temporary name already exists.
constexpr int kNameAttempts = 100;

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path)
    : path_(std::move(path)), target_(path_), calls_(CurrentFileWriteCalls()) {
    struct stat status {};
    // Because stat follows a link, the identity and permission bits saved here are those of the
    // file pointed to; a set device_ marks that there is a file to replace.
    if (::stat(path_.c_str(), &status) == 0) {
        if (const char* refusal = RefusalOf(status.st_mode)) {
            throw FileError(path_, refusal);
        }
        device_ = status.st_dev;
        inode_ = status.st_ino;
        // Keeps the permission, set-id and sticky bits for fchmod in Complete.
        mode_ = status.st_mode & 07777;
        owner_ = status.st_uid;
        group_ = status.st_gid;
        struct stat link {};
        // Only when path itself is a link is target_ replaced by the resolved path, so the swap
        // lands on the pointed-to file and the link stays.
        if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path_.c_str(), resolved) == nullptr) {
                throw FileError::FromErrno(path_, errno);
            }
            target_ = resolved;
        }
    } else if (errno != ENOENT) {
        throw FileError::FromErrno(path_, errno);
    } else if (struct stat link{}; ::lstat(path_.c_str(), &link) == 0) {
        throw FileError(path_, "a symbolic link to nothing; it is left as it is");
    }

    const std::string folder = std::filesystem::path(target_).parent_path().string();
    // A bare file name has no parent path, so its folder is the current one.
    RemoveStaleTemporaryFiles(folder.empty() ? "." : folder);
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        temporaryPath_ = UniqueTemporaryPathFor(target_);
        entry_.emplace(temporaryPath_);
        // A replaced file's content is as private as the file until the swap.
        fd_ = calls_.Open(temporaryPath_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          device_ ? 0600 : 0666);
        // errno is saved before entry_ is touched and put back after, so the error thrown below is
        // the open's own.
        const int error = errno;
        entry_->Made();
        if (fd_ < 0) {
            entry_.reset();
            errno = error;
            // Only a name clash is worth another name; any other error, such as no permission,
            // ends the loop at once.
            if (error != EEXIST) {
                break;
            }
        }
    }
    // After kNameAttempts clashes, errno still holds EEXIST from the last open.
    if (fd_ < 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    // A swap that went through is kept, with its previous content dropped, even if Release was
    // never called.
    if (stage_ == Stage::kSwapped) {
        Release();
    }
    if (fd_ >= 0) {
        calls_.Close(fd_);
    }
    // Only before the swap does the temporary file still exist under its own name, so only then is
    // it unlinked.
    if (stage_ == Stage::kWriting || stage_ == Stage::kComplete) {
        calls_.Unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::RefuseToReplace(const FileByteSource& input) const {
    // Compares device and inode, so another name or a link to the same file is caught; with
    // nothing to replace, nothing can clash.
    if (device_ && *device_ == input.device() && inode_ == input.inode()) {
        throw FileError(path_, "is the same file as the input " + input.path() +
                                   "; an output never replaces its input");
    }
}

void AtomicFileWriter::RefuseToReplace(const std::string& inputPath) const {
    struct stat input {};
    // A name that cannot be stat'ed counts as no file and passes.
    if (device_ && ::stat(inputPath.c_str(), &input) == 0 && *device_ == input.st_dev &&
        inode_ == input.st_ino) {
        throw FileError(path_, "is the same file as " + inputPath +
                                   "; an output never replaces another work file");
    }
}

void AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop goes on from where it stopped and retries an
    // interrupted call.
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

void AtomicFileWriter::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw FileError::FromErrno(path_, errno);
    }
    Write(bytes);
    // Moving back to the end makes later Write calls append rather than overwrite the bytes after
    // the patched ones.
    if (::lseek(fd_, 0, SEEK_END) < 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

void AtomicFileWriter::Complete(Flush flush) {
    // Owner and mode are copied only onto a replacement; a new file keeps the mode it was opened
    // with, 0666 less the umask.
    if (device_) {
        // Root replacing a user's file gives it back to the user; others cannot and need not.
        if (::geteuid() == 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, owner_, group_);
        }
        ::fchmod(fd_, mode_);
    }
    if (flush == Flush::kToDisk && calls_.Fsync(fd_) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
    const int fd = fd_;
    // fd_ is cleared before close, so a failing close is not repeated by the destructor; the stage
    // stays kWriting and the destructor then unlinks the temporary.
    fd_ = -1;
    if (calls_.Close(fd) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
    stage_ = Stage::kComplete;
}

void AtomicFileWriter::Swap() {
    // Swapping the names keeps the replacement atomic like a rename, but spares the file system
    // from writing out the whole new file at once when it sees an existing file replaced, and
    // keeps the previous content at hand until the swap is final.
    if (calls_.Exchange(temporaryPath_.c_str(), target_.c_str()) == 0) {
        // The old file now lies under temporaryPath_, where Restore can swap it back and Release
        // unlinks it.
        previousAside_ = true;
    } else if (calls_.Rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
    stage_ = Stage::kSwapped;
}

void AtomicFileWriter::Restore() noexcept {
    if (stage_ != Stage::kSwapped) {
        return;
    }
    if (previousAside_) {
        calls_.Exchange(temporaryPath_.c_str(), target_.c_str());
        calls_.Unlink(temporaryPath_.c_str());
    } else if (!device_) {
        calls_.Unlink(target_.c_str());
    }
    stage_ = Stage::kDone;
}

void AtomicFileWriter::Release() noexcept {
    if (stage_ != Stage::kSwapped) {
        return;
    }
    if (previousAside_) {
        calls_.Unlink(temporaryPath_.c_str());
    }
    stage_ = Stage::kDone;
}

void AtomicFileWriter::Commit(Flush flush) {
    Complete(flush);
    Swap();
    Release();
}

void CommitTogether(std::span<const FileCommit> files) {
    // Every file is completed before any is swapped, so a flush or close error leaves every target
    // untouched.
    for (const FileCommit& file : files) {
        file.writer.Complete(file.flush);
    }
    // Termination signals stay held until the function returns, over the swaps, any restore and
    // the releases.
    const TerminationSignalsHeld held;
    std::size_t swapped = 0;
    try {
        for (; swapped < files.size(); ++swapped) {
            files[swapped].writer.Swap();
        }
    } catch (...) {
        // Undoes, in reverse order, only the swaps that returned; the failing Swap threw before
        // reaching kSwapped.
        while (swapped > 0) {
            files[--swapped].writer.Restore();
        }
        throw;
    }
    // Previous contents are dropped only once every file is in place.
    for (const FileCommit& file : files) {
        file.writer.Release();
    }
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // If Write or Commit throws, the writer's destructor removes the temporary file.
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

}  // namespace voxmelo
