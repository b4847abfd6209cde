#pragma once

#include <stdexcept>
#include <string>

namespace voxmelo {

// A work file could not be opened, read or written. Names the file and the cause, so that
// every front end can show one clear line.
class FileError : public std::runtime_error {
  public:
    FileError(std::string path, std::string cause, int systemError = 0)
        : std::runtime_error(path + ": " + cause),
          path_(std::move(path)),
          cause_(std::move(cause)),
          systemError_(systemError) {}

    // The error of the last failed system call, as text.
    static FileError FromErrno(std::string path, int error);

    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }
    // The errno value behind the failure; 0 when no system call failed.
    int systemError() const { return systemError_; }

  private:
    std::string path_;
    std::string cause_;
    int systemError_;
};

// Input that this program cannot work with (a song without sample data, a rhythm too short).
// Names the file, when there is one, and the cause.
class InputError : public std::runtime_error {
  public:
    // A message that names the file itself.
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
    InputError(std::string path, std::string cause)
        : std::runtime_error(path.empty() ? cause : path + ": " + cause),
          path_(std::move(path)),
          cause_(std::move(cause)) {}

    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }

  private:
    std::string path_;
    std::string cause_;
};

}  // namespace voxmelo
