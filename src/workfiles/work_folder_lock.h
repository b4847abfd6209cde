#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "workfiles/work_paths.h"

namespace voxmelo {

// How long a run waits for another run on the same work folder before giving up: long enough
// to ride over the last file swaps of a run that is ending, short enough that a second run
// started by mistake is refused at once rather than left hanging.
inline constexpr std::chrono::milliseconds kWorkFolderLockWait{2000};

// The exit code of a command-line run refused because another run holds the work folder.
inline constexpr int kWorkFolderBusyExitCode = 75;

// Another run (of the command line, the dialog or an import) holds the work folder.
class WorkFolderBusy : public std::runtime_error {
  public:
    explicit WorkFolderBusy(const std::string& folder)
        : std::runtime_error("another run is working on " + folder +
                             "; try again once it has finished"),
          folder_(folder) {}
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

// One writer at a time per work folder: an advisory lock (flock) on a lock file in the output
// folder, held for the object's lifetime. Everything that writes the work files (a creation, a
// thinning, a merge or an import into the folder) holds it exclusively from before its first
// read to after its last write; a run that only reads the music data (a MIDI export, a notes
// practice file) holds it shared, so that it never reads the files of two creations and
// readers do not wait for each other. The lock goes with the process, however it ends.
class WorkFolderLock {
  public:
    enum class Access { kExclusive, kShared };

    // Waits up to wait for the lock. Throws WorkFolderBusy when another holds it after that,
    // FileError naming the folder when the lock file cannot be made. Taken, it makes the
    // folder whole first (RepairWorkFolder: an undo cut off is finished, leftovers of killed
    // runs removed); a reader finishes an undo cut off too, or is refused naming its journal
    // where it may not write.
    explicit WorkFolderLock(const WorkPaths& paths,
                            std::chrono::milliseconds wait = kWorkFolderLockWait,
                            Access access = Access::kExclusive);
    WorkFolderLock(const WorkPaths& paths, Access access)
        : WorkFolderLock(paths, kWorkFolderLockWait, access) {}
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // The lock file of a work folder.
    static std::string LockPath(const WorkPaths& paths);

  private:
    void Take(const WorkPaths& paths, int operation,
              std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
};

}  // namespace voxmelo
