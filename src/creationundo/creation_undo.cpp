#include "creationundo/creation_undo.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/file_write_calls.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeptName = ".voxmelo-undo";
// Staging and set-aside folders of a run: the kept folder's name, a dot, then their own part.
constexpr const char* kRunFolderPrefix = ".voxmelo-undo.";
constexpr const char* kJournalName = "undo.journal";

// One file of the set: where it is in place (a link is followed, as the writers do) and where
// it is kept.
struct SetFile {
    std::string name;
    std::string inPlace;
    std::string kept;
};

std::string InPlaceTarget(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error) && fs::exists(path, error)) {
        return fs::canonical(path, error).string();
    }
    return path;
}

// count.bin last, as a creation swaps them. The record of placed bars goes with the set, so
// that an undo gives the notes back on the bars they were placed on.
std::array<SetFile, 5> SetFiles(const WorkPaths& paths, const std::string& folder) {
    std::array<SetFile, 5> files;
    const std::string* inPlace[] = {&paths.mixPath, &paths.notesPath, &paths.octavePath,
                                    &paths.placedBarsPath, &paths.beatPath};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = fs::path(*inPlace[i]).filename().string();
        files[i] = {name, InPlaceTarget(*inPlace[i]), folder + name};
    }
    return files;
}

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

// Folders that a cut-off run left; only one run at a time holds the lock, so none is in use.
void RemoveLeftovers(const WorkPaths& paths) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(paths.outDir, error)) {
        if (entry.path().filename().string().starts_with(kRunFolderPrefix)) {
            fs::remove_all(entry.path(), error);
        }
    }
}

// Swaps one file of the set in place with its kept one, by the states recorded before: both
// there (one exchange of names), only in place or only kept (one rename). Returns 0 or errno.
int SwapFile(const SetFile& file, bool inPlace, bool kept) {
    FileWriteCalls& calls = CurrentFileWriteCalls();
    int result = 0;
    if (inPlace && kept) {
        result = calls.Exchange(file.kept.c_str(), file.inPlace.c_str());
    } else if (inPlace) {
        result = calls.Rename(file.inPlace.c_str(), file.kept.c_str());
    } else if (kept) {
        result = calls.Rename(file.kept.c_str(), file.inPlace.c_str());
    }
    return result == 0 ? 0 : errno;
}

struct JournalLine {
    std::string name;
    std::uint64_t inPlace = 0;
    std::uint64_t kept = 0;
};

std::vector<JournalLine> ReadJournal(const std::string& path) {
    const auto bytes = ReadFilePrefix(path, 0, 4096);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<JournalLine> lines;
    JournalLine line;
    while (text >> line.name >> line.inPlace >> line.kept) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string KeptCreationFolder(const WorkPaths& paths) {
    return paths.outDir + kKeptName + "/";
}

bool CanUndoCreation(const WorkPaths& paths) {
    std::error_code error;
    return fs::is_directory(KeptCreationFolder(paths), error);
}

namespace {

void FinishInterrupted(const WorkPaths& paths) {
    const std::string folder = KeptCreationFolder(paths);
    const std::string journal = folder + kJournalName;
    if (!Exists(journal)) {
        return;
    }
    const auto files = SetFiles(paths, folder);
    for (const JournalLine& line : ReadJournal(journal)) {
        for (const SetFile& file : files) {
            // A swap not yet made finds both files as they were noted; a made one, swapped.
            if (file.name != line.name || line.inPlace == line.kept ||
                InodeOf(file.inPlace) != line.inPlace || InodeOf(file.kept) != line.kept) {
                continue;
            }
            if (const int error = SwapFile(file, line.inPlace != 0, line.kept != 0)) {
                throw FileError::FromErrno(file.inPlace, error);
            }
        }
    }
    SyncFolder(paths.outDir);
    SyncFolder(folder);
    CurrentFileWriteCalls().Unlink(journal.c_str());
    SyncFolder(folder);
}

}  // namespace

void FinishInterruptedUndo(const WorkPaths& paths, const WorkFolderLock& /*held*/) {
    FinishInterrupted(paths);
}

void UndoLastCreation(const WorkPaths& paths) {
    const WorkFolderLock lock(paths);
    UndoLastCreation(paths, lock);
}

void UndoLastCreation(const WorkPaths& paths, const WorkFolderLock& /*held*/) {
    FinishInterrupted(paths);
    RemoveLeftovers(paths);
    const std::string folder = KeptCreationFolder(paths);
    if (!CanUndoCreation(paths)) {
        throw InputError(paths.outDir, "keeps no earlier creation to go back to");
    }
    const auto files = SetFiles(paths, folder);
    std::vector<JournalLine> plan;
    std::string journal;
    for (const SetFile& file : files) {
        plan.push_back({file.name, InodeOf(file.inPlace), InodeOf(file.kept)});
        journal += plan.back().name + ' ' + std::to_string(plan.back().inPlace) + ' ' +
                   std::to_string(plan.back().kept) + '\n';
    }
    WriteFileAtomically(
        folder + kJournalName,
        std::span(reinterpret_cast<const std::uint8_t*>(journal.data()), journal.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (plan[i].inPlace == plan[i].kept) {
            continue;
        }
        if (const int error = SwapFile(files[i], plan[i].inPlace != 0, plan[i].kept != 0)) {
            // Back to the set in place before: the swaps made are made again, in reverse.
            for (std::size_t made = i; made-- > 0;) {
                if (plan[made].inPlace != plan[made].kept) {
                    SwapFile(files[made], plan[made].kept != 0, plan[made].inPlace != 0);
                }
            }
            CurrentFileWriteCalls().Unlink((folder + kJournalName).c_str());
            throw FileError::FromErrno(files[i].inPlace, error);
        }
    }
    SyncFolder(paths.outDir);
    SyncFolder(folder);
    CurrentFileWriteCalls().Unlink((folder + kJournalName).c_str());
    SyncFolder(folder);
}

CreationSetKeeper::CreationSetKeeper(const WorkPaths& paths)
    : kept_(KeptCreationFolder(paths)),
      staging_(paths.outDir + kRunFolderPrefix + "staging-" + std::to_string(::getpid()) + "/"),
      aside_(paths.outDir + kRunFolderPrefix + "aside-" + std::to_string(::getpid()) + "/"),
      outDir_(paths.outDir) {
    // The set in place is whole before it is kept.
    FinishInterrupted(paths);
    RemoveLeftovers(paths);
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
