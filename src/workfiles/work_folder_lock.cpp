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

WorkFolderLock::WorkFolderLock(const WorkPaths& paths, std::chrono::milliseconds wait) {
    fd_ = ::open(LockPath(paths).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        throw FileError::FromErrno(paths.outDir, errno);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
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
    ::close(fd_);
}

}  // namespace voxmelo
