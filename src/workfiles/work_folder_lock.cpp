#include "workfiles/work_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{20};

}  // namespace

std::string WorkFolderLock::LockPath(const WorkPaths& paths) {
    return paths.outDir + ".voxmelo.lock";
}

WorkFolderLock::WorkFolderLock(const WorkPaths& paths, std::chrono::milliseconds wait,
                               Access access) {
    fd_ = ::open(LockPath(paths).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && access == Access::kShared && (errno == EACCES || errno == EROFS)) {
        // A folder this user may only read: no writer of this user can hold it either, but
        // another user's lock file, when there is one, still counts.
        fd_ = ::open(LockPath(paths).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0 && errno == ENOENT) {
            return;
        }
    }
    if (fd_ < 0) {
        throw FileError::FromErrno(paths.outDir, errno);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const int operation = access == Access::kShared ? LOCK_SH : LOCK_EX;
    while (::flock(fd_, operation | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            if (error == EWOULDBLOCK) {
                throw WorkFolderBusy(paths.outDir);
            }
            throw FileError::FromErrno(LockPath(paths), error);
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

WorkFolderLock::~WorkFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace voxmelo
