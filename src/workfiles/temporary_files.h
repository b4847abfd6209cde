#pragma once

#include <string>

namespace voxmelo {

// The name of a new temporary file beside target, unique to this process and this call:
// ".NAME.PID-N.partial", NAME cut short where the whole would be longer than the file system
// takes. The process id lets a later run tell a leftover of a dead run from a file still being
// written.
std::string UniqueTemporaryPathFor(const std::string& target);

// Removes the temporary files in folder whose process has ended (killed runs leave them).
// Files of a live process, and names of any other form, stay.
void RemoveStaleTemporaryFiles(const std::string& folder);

// Keeps a temporary file's name on a list for its lifetime: a SIGINT, SIGTERM or SIGHUP that
// ends the process removes every listed file first. Signals that the process handles itself,
// or ignores, are left to it. The handlers are put in place with the first entry.
class TemporaryFileEntry {
  public:
    // Made before the file, so that no signal finds the file made and not yet listed; Made
    // tells that the attempt to make it is over.
    explicit TemporaryFileEntry(const std::string& path);
    void Made();
    ~TemporaryFileEntry();
    TemporaryFileEntry(const TemporaryFileEntry&) = delete;
    TemporaryFileEntry& operator=(const TemporaryFileEntry&) = delete;

  private:
    int slot_ = -1;
    bool making_ = true;
};

}  // namespace voxmelo
