/*
 * Routes each AtomicFileWriter call to the matching system call through one replaceable table.
 * CurrentFileWriteCalls reads a process-wide pointer and falls back to a static instance of the
 * base class, whose methods call the system directly. ScopedFileWriteCalls swaps the pointer in
 * and puts the old one back, so scopes must end in the reverse order they began.
 */
#include "workfiles/file_write_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace voxmelo {

namespace {

FileWriteCalls& SystemCalls() {
    static FileWriteCalls calls;
    return calls;
}

// Null means no replacement is in place, so the system's own calls are used.
std::atomic<FileWriteCalls*> current{nullptr};

}  // namespace

int FileWriteCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t FileWriteCalls::Write(int fd, const void* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}

int FileWriteCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int FileWriteCalls::Close(int fd) {
    return ::close(fd);
}

// Unlike Rename, this fails when either name is missing, and neither file is removed.
int FileWriteCalls::Exchange(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

int FileWriteCalls::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}

int FileWriteCalls::Unlink(const char* path) {
    return ::unlink(path);
}

FileWriteCalls& CurrentFileWriteCalls() {
    FileWriteCalls* calls = current.load(std::memory_order_acquire);
    return calls != nullptr ? *calls : SystemCalls();
}

// Keeps whatever was in place before, so an inner scope restores the outer one rather than the
// system's calls.
ScopedFileWriteCalls::ScopedFileWriteCalls(FileWriteCalls& calls)
    : previous_(current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedFileWriteCalls::~ScopedFileWriteCalls() {
    current.store(previous_, std::memory_order_release);
}

}  // namespace voxmelo
