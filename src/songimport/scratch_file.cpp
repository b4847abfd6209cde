/*
 * Backs a ByteSource and SongOutput with a nameless temporary file. The constructor opens it with
 * O_TMPFILE, or makes a mkostemp file and unlinks it at once. WriteAt and Append grow a tracked
 * size_ that ReadAt passes on as the end of the data. AppendAllOf spools a descriptor into it
 * block by block, looking at the folder's free room every 64 MiB.
 */
#include "songimport/scratch_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// How much is spooled between two looks at the free room, and the room always left.
constexpr std::uint64_t kRoomCheckEvery = 64 << 20;
// RequireRoom adds both together, so each check wants 320 MiB free: enough for the next stretch
// with 256 MiB still spare.
constexpr std::uint64_t kRoomLeft = 256 << 20;

}  // namespace

void ScratchFile::RequireRoom() const {
    struct statvfs room {};
    // When fstatvfs fails, no room is demanded and spooling goes on.
    if (::fstatvfs(fd_, &room) == 0 &&
        std::uint64_t(room.f_bavail) * room.f_frsize < kRoomCheckEvery + kRoomLeft) {
        throw FileError(folder_, "has too little free room left to hold " + name_ +
                                     " while it is read; free some, or set TMPDIR to a folder "
                                     "with room");
    }
}

ScratchFile::ScratchFile(std::string name) : name_(std::move(name)), folder_(TemporaryFolder()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only these errno values lead to the named fallback; any other failure is thrown below.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without nameless files: a named one, unlinked at once.
        std::string path = folder_ + "/voxmelo-XXXXXX";
        fd_ = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            ::unlink(path.c_str());
        }
    }
    // errno here comes from whichever of open or mkostemp ran last.
    if (fd_ < 0) {
        throw FileError::FromErrno(folder_, errno);
    }
}

ScratchFile::~ScratchFile() {
    ::close(fd_);
}

void ScratchFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(offset + done));
        // EINTR retries the same stretch; a short write just moves done on.
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(folder_, errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Size only grows: a write inside the file leaves it, a write past it moves it to that write's
    // end.
    size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
}

void ScratchFile::Append(std::span<const std::uint8_t> bytes) {
    WriteAt(size_, bytes);
}

bool ScratchFile::AppendAllOf(int fd, const std::string& what, std::uint64_t limit) {
    std::vector<std::uint8_t> block(1 << 20);
    std::uint64_t roomChecked = 0;
    while (true) {
        // Checked before each read, so size_ can end up to one block (1 MiB) past limit before
        // false comes back.
        if (size_ > limit) {
            return false;
        }
        // roomChecked starts at 0, so room is looked at before the first read and then each time
        // 64 MiB more has been spooled.
        if (size_ >= roomChecked) {
            RequireRoom();
            roomChecked = size_ + kRoomCheckEvery;
        }
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(what, errno);
        }
        if (got == 0) {
            return true;
        }
        Append(std::span(block).first(static_cast<std::size_t>(got)));
    }
}

std::size_t ScratchFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return ReadFullyAt(fd_, name_, offset, out, size_);
}

}  // namespace voxmelo
