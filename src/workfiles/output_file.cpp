/*
 * Guards and writes the files a user names for results. GuardOutputPath refuses standard output
 * when it was closed at start, an output that is one of the run's inputs, and one that lies in, or
 * is a hard link to a file of, a work folder. It compares device and inode as well as canonical
 * names. OutputFile calls the guard first, then writes standard output directly, a pipe or
 * character device through its own descriptor, and anything else through an AtomicFileWriter that
 * Commit puts in place.
 */
#include "workfiles/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "workfiles/file_error.h"
#include "workfiles/standard_streams.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPipeReaderWait{10};

// Two names with equal device and inode are one file, however each is reached.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// stat follows links, so a missing name or a dangling link gives nothing.
std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

// Where a write to path would land: a dangling symbolic link is followed to the name it would
// make. Links are followed a bounded number of times, as the system does.
fs::path LandingOf(fs::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        // Stops on a missing name, a name that is no link, or a link whose target exists, so only
        // dangling links are followed. A relative target is taken from the link's folder:
        // "d/out.wav" pointing to "../x/new.wav" becomes "d/../x/new.wav".
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) ||
            ::stat(path.c_str(), &status) == 0) {
            return path;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// The nearest folder of path that exists (path itself when it does), as the system resolves
// it, and every folder above it up to the file system's root.
std::vector<FileIdentity> ExistingFoldersAbove(const fs::path& path) {
    // Climbs toward the root until a name exists, so an output in folders not made yet is still
    // checked against the folders that are.
    fs::path existing = path.is_absolute() ? path : fs::current_path() / path;
    while (!IdentityOf(existing) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    std::error_code error;
    // Canonical resolves links and "..". When it fails, the unresolved name is used.
    fs::path resolved = fs::canonical(existing, error);
    if (error) {
        resolved = existing;
    }
    std::vector<FileIdentity> folders;
    for (;;) {
        // Ancestors that cannot be stat'ed are skipped, not reported.
        if (const auto identity = IdentityOf(resolved)) {
            folders.push_back(*identity);
        }
        if (!resolved.has_relative_path()) {
            return folders;
        }
        resolved = resolved.parent_path();
    }
}

// Whether path lies in folder (or is it), component by component.
bool LiesIn(const fs::path& path, const fs::path& folder) {
    auto inner = path.begin();
    // Each folder component must equal the path's at the same place. Empty components, such as the
    // one a trailing slash gives, are skipped: folder "/w/in/" holds "/w/in/a.wav" but not
    // "/w/inx".
    for (const auto& part : folder) {
        if (part.empty()) {
            continue;
        }
        if (inner == path.end() || *inner != part) {
            return false;
        }
        ++inner;
    }
    return true;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
    throw FileError(path, "is " + what + "; an output never replaces it: choose another name");
}

}  // namespace

void GuardOutputPath(const std::string& path, const WorkPaths& paths,
                     std::span<const std::string> inputs) {
    // For "-" only a closed standard output is refused; the input and folder checks need a file
    // name.
    if (path == "-") {
        if (StandardOutputClosed()) {
            throw FileError("standard output",
                            "is closed, so nothing is written; open it or name a file");
        }
        return;
    }
    // Every check uses the landing, so a dangling link into a work folder is caught by the name it
    // would create.
    const fs::path landing = LandingOf(path);
    const auto target = IdentityOf(landing);
    for (const std::string& input : inputs) {
        if (input == "-") {
            continue;
        }
        std::error_code error;
        // Same identity catches links to an existing input. Equal canonical names catch the case
        // where the output does not exist yet.
        if ((target && target == IdentityOf(input)) ||
            (fs::weakly_canonical(landing, error) == fs::weakly_canonical(input, error) &&
             !error)) {
            Refuse(path, input + ", which this run reads");
        }
    }
    const auto above = ExistingFoldersAbove(landing);
    for (const std::string& folder : {paths.inDir, paths.outDir}) {
        const auto identity = IdentityOf(folder);
        std::error_code error;
        // Trailing slashes are dropped before canonicalising, but a lone "/" is kept.
        std::string bare = folder;
        while (bare.size() > 1 && bare.back() == '/') {
            bare.pop_back();
        }
        const fs::path canonicalFolder = fs::weakly_canonical(bare, error);
        // The folder counts as holding the output when its identity is the output's nearest
        // existing folder or any folder above it.
        const bool sameFolder = identity && std::ranges::find(above, *identity) != above.end();
        std::error_code landingError;
        const fs::path canonicalLanding = fs::weakly_canonical(landing, landingError);
        if (sameFolder || (!error && !landingError && LiesIn(canonicalLanding, canonicalFolder))) {
            throw FileError(path, "is in the work folder " + folder +
                                      "; an output never replaces or adds a file there: choose "
                                      "a name outside it");
        }
        // A further name of a work file elsewhere (a hard link) is the work file.
        if (!target) {
            // Without an existing target there is no inode for a hard link to share.
            continue;
        }
        // A walk error ends the search quietly rather than refusing. The first file of the folder
        // with the target's identity refuses.
        fs::recursive_directory_iterator entry(folder, error);
        for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            if (IdentityOf(entry->path()) == target) {
                Refuse(path, entry->path().string() + ", a file of the work folder");
            }
        }
    }
}

OutputFile::OutputFile(std::string path, const WorkPaths& paths,
                       std::span<const std::string> inputs)
    : path_(std::move(path)), name_(path_ == "-" ? "standard output" : path_) {
    // The guard runs before anything is opened, so a refused path is left untouched.
    GuardOutputPath(path_, paths, inputs);
    if (path_ == "-") {
        // Standard output is not owned: neither Commit nor the destructor closes it.
        fd_ = STDOUT_FILENO;
        return;
    }
    struct stat status {};
    // stat follows links, so a link to a pipe or device is written as one too.
    if (::stat(path_.c_str(), &status) == 0 &&
        (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        // A pipe with no reader would hold the run (and its lock) until one comes: its reader
        // gets a while to open it, as one started beside the run needs.
        const auto deadline = std::chrono::steady_clock::now() + kPipeReaderWait;
        // With O_NONBLOCK, opening a pipe that has no reader fails with ENXIO instead of blocking.
        // The open is retried every 10 ms until the deadline, and EINTR is retried as well. A
        // character device opens on the first try.
        while ((fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)) < 0 &&
               (errno == ENXIO || errno == EINTR) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // errno still holds the last open's failure, because nothing after it sets errno.
        if (fd_ < 0) {
            if (errno == ENXIO) {
                throw FileError(path_, "is a named pipe that nothing read within " +
                                           std::to_string(kPipeReaderWait.count()) +
                                           " s; start its reader first");
            }
            throw FileError::FromErrno(path_, errno);
        }
        // Blocking is restored so that a full pipe makes writes wait rather than fail with EAGAIN.
        ownsFd_ = true;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    // Any other name goes to an AtomicFileWriter, which builds the file aside and puts it in place
    // only at Commit.
    file_.emplace(path_);
}

OutputFile::~OutputFile() {
    // The close result is ignored here; Commit is where a failed close is reported.
    if (ownsFd_) {
        ::close(fd_);
    }
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
    if (file_) {
        file_->Write(bytes);
        return;
    }
    std::size_t done = 0;
    // Loops over short writes and retries on EINTR. Any other failure throws, naming the output.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(name_, errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void OutputFile::Commit(AtomicFileWriter::Flush flush) {
    if (file_) {
        file_->Commit(flush);
        return;
    }
    // The flag is cleared before closing, so the destructor never closes the descriptor again,
    // even when close fails and this throws.
    if (ownsFd_) {
        ownsFd_ = false;
        if (::close(fd_) != 0) {
            throw FileError::FromErrno(name_, errno);
        }
    }
}

// The nine paths are taken from paths in this order.
std::vector<std::string> WorkFilesOf(const WorkPaths& paths) {
    return {paths.songPath, paths.clickPath, paths.settingsPath,
            paths.beatPath, paths.notesPath, paths.octavePath,
            paths.mixPath,  paths.meterPath, paths.placedBarsPath};
}

}  // namespace voxmelo
