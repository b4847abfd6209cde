#include "workfiles/work_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "workfiles/file_error.h"
#include "workfiles/undo_journal.h"

namespace voxmelo {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{20};

FileError UndoCutOff(const WorkPaths& paths) {
    return FileError(UndoJournalPath(paths),
                     "an undo was cut off here and this folder may not be written, so its files "
                     "are of two creations; run undo where it may be");
}

}  // namespace

std::string WorkFolderLock::LockPath(const WorkPaths& paths) {
    return paths.outDir + ".voxmelo.lock";
}

WorkFolderLock::WorkFolderLock(const WorkPaths& paths, std::chrono::milliseconds wait,
                               Access access) {
    fd_ = ::open(LockPath(paths).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    const bool readOnly = fd_ < 0;
    if (fd_ < 0 && access == Access::kShared && (errno == EACCES || errno == EROFS)) {
        // A folder this user may only read: no writer of this user can hold it either, but
        // another user's lock file, when there is one, still counts.
        fd_ = ::open(LockPath(paths).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0 && errno == ENOENT) {
            if (UndoJournalPending(paths)) {
                throw UndoCutOff(paths);
            }
            return;
        }
    }
    if (fd_ < 0) {
        throw FileError::FromErrno(paths.outDir, errno);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    try {
        Take(paths, access == Access::kShared ? LOCK_SH : LOCK_EX, deadline);
        if (access == Access::kExclusive) {
            RepairWorkFolder(paths);
        } else if (UndoJournalPending(paths)) {
            // A reader would see files of two creations: it finishes the undo first, as a
            // writer would, and reads once the set is whole.
            if (readOnly) {
                throw UndoCutOff(paths);
            }
            Take(paths, LOCK_EX, deadline);
            FinishInterruptedSwaps(paths);
            Take(paths, LOCK_SH, deadline);
        }
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

void WorkFolderLock::Take(const WorkPaths& paths, int operation,
                          std::chrono::steady_clock::time_point deadline) {
    while (::flock(fd_, operation | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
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
