/*
 * Keeps an undo's swaps recoverable: before swapping, an undo writes one journal line per set file
 * with the inodes it found in place and kept, and a lock holder later replays each line whose
 * files still show those inodes, then removes the journal. SetFiles pairs each in-place path with
 * its copy in a folder, and SwapSetFile turns a line's two states into one exchange or one rename.
 * The journal's presence alone marks an undo as pending.
 */
#include "workfiles/undo_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/file_write_calls.h"
#include "workfiles/signals_held.h"
#include "workfiles/temporary_files.h"

namespace voxmelo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeptName = ".voxmelo-undo";
constexpr const char* kJournalName = "undo.journal";

std::string InPlaceTarget(const std::string& path) {
    std::error_code error;
    // Only a link whose target exists is resolved, so a swap renames the target and leaves the
    // link in place; a dangling link, or any error, keeps the path as given.
    if (fs::is_symlink(path, error) && fs::exists(path, error)) {
        return fs::canonical(path, error).string();
    }
    return path;
}

// The file's inode, 0 when there is none.
std::uint64_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::vector<JournalLine> ReadJournal(const std::string& path) {
    // Only the first 4096 bytes are read; the first malformed or cut-off line ends the parsing,
    // and the lines before it are still used.
    const auto bytes = ReadFilePrefix(path, 0, 4096);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<JournalLine> lines;
    JournalLine line;
    while (text >> line.name >> line.inPlace >> line.kept) {
        lines.push_back(line);
    }
    return lines;
}

// Folders of creations that ended before they could remove them; only the lock's holder works
// in the folder, so none of them is in use.
void RemoveRunFolders(const WorkPaths& paths) {
    // Folders ending in -PID of this process are kept; the dash makes the match whole, so pid 12
    // does not keep a folder ending in -112.
    const std::string own = std::to_string(::getpid()) + "/";
    std::error_code error;
    fs::directory_iterator entry(paths.outDir, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(RunFolderPrefix()) && !(name + "/").ends_with("-" + own)) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
    }
}

}  // namespace

std::string KeptCreationFolder(const WorkPaths& paths) {
    return paths.outDir + kKeptName + "/";
}

std::string RunFolderPrefix() {
    return std::string(kKeptName) + ".";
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

std::string UndoJournalPath(const WorkPaths& paths) {
    return KeptCreationFolder(paths) + kJournalName;
}

bool UndoJournalPending(const WorkPaths& paths) {
    struct stat info {};
    return ::lstat(UndoJournalPath(paths).c_str(), &info) == 0;
}

void WriteUndoJournal(const WorkPaths& paths, const std::vector<JournalLine>& plan) {
    std::string journal;
    for (const JournalLine& line : plan) {
        journal +=
            line.name + ' ' + std::to_string(line.inPlace) + ' ' + std::to_string(line.kept) + '\n';
    }
    WriteFileAtomically(
        UndoJournalPath(paths),
        std::span(reinterpret_cast<const std::uint8_t*>(journal.data()), journal.size()));
}

void RemoveUndoJournal(const WorkPaths& paths) {
    // Both folders are synced first so that the swaps' renames are on disk before the journal
    // goes; otherwise a crash could leave a half-swapped set with no journal to finish it. The
    // last sync makes the removal itself durable.
    SyncFolder(paths.outDir);
    SyncFolder(KeptCreationFolder(paths));
    CurrentFileWriteCalls().Unlink(UndoJournalPath(paths).c_str());
    SyncFolder(KeptCreationFolder(paths));
}

int SwapSetFile(const SetFile& file, bool inPlace, bool kept) {
    FileWriteCalls& calls = CurrentFileWriteCalls();
    int result = 0;
    if (inPlace && kept) {
        result = calls.Exchange(file.kept.c_str(), file.inPlace.c_str());
    } else if (inPlace) {
        result = calls.Rename(file.inPlace.c_str(), file.kept.c_str());
    } else if (kept) {
        result = calls.Rename(file.kept.c_str(), file.inPlace.c_str());
    }
    // errno is read straight after the failing call; with neither file there, nothing is done and
    // 0 is returned.
    return result == 0 ? 0 : errno;
}

void FinishInterruptedSwaps(const WorkPaths& paths) {
    if (!UndoJournalPending(paths)) {
        return;
    }
    const TerminationSignalsHeld held;
    const auto files = SetFiles(paths, KeptCreationFolder(paths));
    for (const JournalLine& line : ReadJournal(UndoJournalPath(paths))) {
        for (const SetFile& file : files) {
            // A swap not yet made finds both files as they were noted; a made one, swapped.
            if (file.name != line.name || line.inPlace == line.kept ||
                InodeOf(file.inPlace) != line.inPlace || InodeOf(file.kept) != line.kept) {
                continue;
            }
            // Example: a line noting 5 in place and 9 kept; stat still giving 5 and 9 means the
            // swap is due, while 9 and 5 means it was made, so a rerun skips it.
            if (const int error = SwapSetFile(file, line.inPlace != 0, line.kept != 0)) {
                throw FileError::FromErrno(file.inPlace, error);
            }
        }
    }
    // Reached only when every due swap succeeded; a throw leaves the journal for the next lock
    // holder to retry.
    RemoveUndoJournal(paths);
}

void RepairWorkFolder(const WorkPaths& paths) {
    FinishInterruptedSwaps(paths);
    RemoveRunFolders(paths);
    RemoveStaleTemporaryFiles(paths.inDir);
    RemoveStaleTemporaryFiles(paths.outDir);
    RemoveStaleTemporaryFiles(KeptCreationFolder(paths));
}

}  // namespace voxmelo
