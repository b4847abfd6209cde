#include "workfiles/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

// Whether two names reach one file: the same name once links and ".." are resolved, or the
// same inode (a hard link).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a, error);
    if (!error && canonicalA == std::filesystem::weakly_canonical(b, error) && !error) {
        return true;
    }
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::span<const std::string> kept)
    : path_(std::move(path)), name_(path_ == "-" ? "standard output" : path_) {
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0 &&
        (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw FileError::FromErrno(path_, errno);
        }
        ownsFd_ = true;
        return;
    }
    for (const std::string& file : kept) {
        if (SameFile(path_, file)) {
            throw FileError(path_, "is " + file +
                                       ", which this run reads or keeps; an output never "
                                       "replaces it: choose another name");
        }
    }
    file_.emplace(path_);
}

OutputFile::~OutputFile() {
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
    if (ownsFd_) {
        ownsFd_ = false;
        if (::close(fd_) != 0) {
            throw FileError::FromErrno(name_, errno);
        }
    }
}

std::vector<std::string> WorkFilesOf(const WorkPaths& paths) {
    return {paths.songPath, paths.clickPath, paths.settingsPath,
            paths.beatPath, paths.notesPath, paths.octavePath,
            paths.mixPath,  paths.meterPath, paths.placedBarsPath};
}

}  // namespace voxmelo
