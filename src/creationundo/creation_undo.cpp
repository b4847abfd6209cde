#include "creationundo/creation_undo.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "musicfiles/count_file.h"
#include "musicfiles/note_text.h"
#include "workfiles/file_error.h"
#include "workfiles/signals_held.h"
#include "workfiles/undo_journal.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

namespace fs = std::filesystem;

// The file's inode, 0 when there is none.
std::uint64_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int ExchangeNames(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The largest a kept file may be, by its name; a creation makes none larger.
std::uint64_t LargestKept(const std::string& name, const WorkPaths& paths) {
    const auto named = [&](const std::string& path) {
        return fs::path(path).filename().string() == name;
    };
    if (named(paths.beatPath)) {
        return 4 * kBeatEntries;
    }
    if (named(paths.notesPath)) {
        return std::uint64_t(kNoteRecords) * kNoteRecordBytes;
    }
    if (named(paths.octavePath)) {
        return std::uint64_t(kNoteRecords) * 2 * kOctaveBytesPerBar;
    }
    if (named(paths.placedBarsPath)) {
        return 1 << 20;
    }
    return std::uint64_t(1) << 32;  // the mix, a WAV file
}

// The kept set is what a creation kept, or nothing is put in place: the folder itself and
// each file plain (no link that leads out of it, no folder, pipe or device), of sizes a
// creation writes, and a count.bin among them, which every creation reads and keeps.
void RefuseDamagedKeptSet(const WorkPaths& paths) {
    const std::string folder = KeptCreationFolder(paths);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw InputError(folder, "is not a folder that a creation kept; nothing is changed");
    }
    const std::string beatName = fs::path(paths.beatPath).filename().string();
    for (const SetFile& file : SetFiles(paths, folder)) {
        if (::lstat(file.kept.c_str(), &info) != 0) {
            if (file.name == beatName) {
                throw InputError(file.kept,
                                 "is missing, so the set kept is not one a creation kept; "
                                 "nothing is changed");
            }
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            throw InputError(file.kept,
                             "is not a plain file, so the set kept is damaged; nothing is changed");
        }
        const std::uint64_t size = std::uint64_t(info.st_size);
        if (size > LargestKept(file.name, paths) ||
            (file.name == beatName && size != 4 * kBeatEntries)) {
            throw InputError(file.kept, "holds " + std::to_string(size) +
                                            " bytes, which no creation writes, so the set kept "
                                            "is damaged; nothing is changed");
        }
    }
}

}  // namespace

bool CanUndoCreation(const WorkPaths& paths) {
    std::error_code error;
    return fs::is_directory(KeptCreationFolder(paths), error);
}

void FinishInterruptedUndo(const WorkPaths& paths, const WorkFolderLock& /*held*/) {
    FinishInterruptedSwaps(paths);
}

void UndoLastCreation(const WorkPaths& paths) {
    const WorkFolderLock lock(paths);
    UndoLastCreation(paths, lock);
}

void UndoLastCreation(const WorkPaths& paths, const WorkFolderLock& /*held*/) {
    // The lock has finished an undo cut off and removed what killed runs left.
    FinishInterruptedSwaps(paths);
    const std::string folder = KeptCreationFolder(paths);
    if (!Exists(folder)) {
        throw InputError(paths.outDir, "keeps no earlier creation to go back to");
    }
    RefuseDamagedKeptSet(paths);
    const auto files = SetFiles(paths, folder);
    std::vector<JournalLine> plan;
    for (const SetFile& file : files) {
        plan.push_back({file.name, InodeOf(file.inPlace), InodeOf(file.kept)});
    }
    // Cut off between two swaps, the folder would hold files of two creations: a signal waits
    // until the journal is gone.
    const TerminationSignalsHeld held;
    WriteUndoJournal(paths, plan);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (plan[i].inPlace == plan[i].kept) {
            continue;
        }
        if (const int error = SwapSetFile(files[i], plan[i].inPlace != 0, plan[i].kept != 0)) {
            // Back to the set in place before: the swaps made are made again, in reverse.
            for (std::size_t made = i; made-- > 0;) {
                if (plan[made].inPlace != plan[made].kept) {
                    SwapSetFile(files[made], plan[made].kept != 0, plan[made].inPlace != 0);
                }
            }
            RemoveUndoJournal(paths);
            throw FileError::FromErrno(files[i].inPlace, error);
        }
    }
    RemoveUndoJournal(paths);
}

CreationSetKeeper::CreationSetKeeper(const WorkPaths& paths)
    : kept_(KeptCreationFolder(paths)),
      staging_(paths.outDir + RunFolderPrefix() + "staging-" + std::to_string(::getpid()) + "/"),
      aside_(paths.outDir + RunFolderPrefix() + "aside-" + std::to_string(::getpid()) + "/"),
      outDir_(paths.outDir) {
    // The set in place is whole before it is kept.
    RepairWorkFolder(paths);
    if (::mkdir(staging_.c_str(), 0755) != 0) {
        throw FileError::FromErrno(staging_, errno);
    }
    for (const SetFile& file : SetFiles(paths, staging_)) {
        if (!Exists(file.inPlace)) {
            continue;
        }
        // A second name for the file: the creation puts a new file in its place and this one
        // lives on unchanged. A file system without such names gets a copy.
        if (::link(file.inPlace.c_str(), file.kept.c_str()) != 0) {
            std::error_code error;
            fs::copy_file(file.inPlace, file.kept, error);
            if (error) {
                throw FileError(file.inPlace, "cannot be kept for an undo: " + error.message());
            }
        }
    }
    SyncFolder(staging_);
}

CreationSetKeeper::~CreationSetKeeper() {
    std::error_code error;
    if (installed_ && !committed_) {
        // The creation failed: the set kept before is kept again.
        if (exchanged_) {
            ExchangeNames(staging_, kept_);
        } else {
            fs::remove_all(kept_, error);
            if (hadKept_) {
                ::rename(aside_.c_str(), kept_.c_str());
            }
        }
    }
    fs::remove_all(staging_, error);
    fs::remove_all(aside_, error);
}

// The kept folders are swapped by plain system calls: the file-call seam is the file writer's.
void CreationSetKeeper::Install() {
    hadKept_ = Exists(kept_);
    if (hadKept_ && ExchangeNames(staging_, kept_) == 0) {
        exchanged_ = true;
    } else {
        if (hadKept_ && ::rename(kept_.c_str(), aside_.c_str()) != 0) {
            throw FileError::FromErrno(kept_, errno);
        }
        if (::rename(staging_.c_str(), kept_.c_str()) != 0) {
            const int error = errno;
            if (hadKept_) {
                ::rename(aside_.c_str(), kept_.c_str());
            }
            throw FileError::FromErrno(kept_, error);
        }
    }
    installed_ = true;
    SyncFolder(outDir_);
}

void CreationSetKeeper::Commit() noexcept {
    committed_ = true;
}

}  // namespace voxmelo
