#pragma once

#include <string>

namespace voxmelo {

// The name of a new temporary file beside target, unique to this process and this call:
// ".NAME.PID-N.partial". The process id lets a later run tell a leftover of a dead run from
// a file still being written.
std::string UniqueTemporaryPathFor(const std::string& target);

// Whether name (a file name without folder) has the form UniqueTemporaryPathFor gives.
bool IsTemporaryFileName(const std::string& name);

// Removes the temporary files in folder whose process has ended (killed runs leave them).
// Files of a live process, and names of any other form, stay.
void RemoveStaleTemporaryFiles(const std::string& folder);

// Keeps a temporary file's name on a list for its lifetime; SIGINT, SIGTERM and SIGHUP remove
// every listed file before the signal takes its course (the process's own handler, or the
// default end). The handlers are put in place with the first entry, only for signals that
// are not ignored.
class TemporaryFileEntry {
  public:
    explicit TemporaryFileEntry(const std::string& path);
    ~TemporaryFileEntry();
    TemporaryFileEntry(const TemporaryFileEntry&) = delete;
    TemporaryFileEntry& operator=(const TemporaryFileEntry&) = delete;

  private:
    int slot_ = -1;
};

}  // namespace voxmelo
