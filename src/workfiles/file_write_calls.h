#pragma once

#include <sys/types.h>

#include <cstddef>

namespace voxmelo {

// The system calls through which AtomicFileWriter writes. The program always uses the system's
// own; tests put in calls that fail like a full disk or a broken device. Each returns what the
// system call returns and sets errno the same way.
class FileWriteCalls {
  public:
    virtual ~FileWriteCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* bytes, std::size_t count);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    // Swaps two existing names atomically.
    virtual int Exchange(const char* from, const char* to);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// The calls in use: the system's, unless a ScopedFileWriteCalls has replaced them.
FileWriteCalls& CurrentFileWriteCalls();

// Puts `calls` in place for its lifetime (tests). Not nested across threads: make one before
// starting the work that writes and drop it after.
class ScopedFileWriteCalls {
  public:
    explicit ScopedFileWriteCalls(FileWriteCalls& calls);
    ~ScopedFileWriteCalls();
    ScopedFileWriteCalls(const ScopedFileWriteCalls&) = delete;
    ScopedFileWriteCalls& operator=(const ScopedFileWriteCalls&) = delete;

  private:
    FileWriteCalls* previous_;
};

}  // namespace voxmelo
