#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_sink.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// The one guard of a file that a verb writes at the user's word (an export, a table, a merge,
// a recording): every such verb calls it, or makes an OutputFile, before it writes anything.
// "-" is standard output, refused when standard output is closed. Any other path is refused
// when it is one of inputs (the files the run reads), or lies in either work folder of paths
// (their files, the kept set of an undo, the lock, a name not made yet), by whatever way it
// is reached: a symbolic or hard link, "..", a bind mount. Throws FileError naming path and
// the cause.
void GuardOutputPath(const std::string& path, const WorkPaths& paths,
                     std::span<const std::string> inputs = {});

// A file the user names for a result of their own, not a work file, guarded as above. "-" is
// standard output; a named pipe or a character device (/dev/stdout, /dev/null, a terminal) is
// written as it is, for it cannot be replaced (a pipe that no reader opens within 10 s is
// refused rather than waited for); anything else is replaced only when complete, as a work file is
// (AtomicFileWriter, with its refusals of folders, sockets and block devices).
class OutputFile final : public ByteSink {
  public:
    // Throws FileError naming path when GuardOutputPath refuses it or it cannot be written.
    OutputFile(std::string path, const WorkPaths& paths, std::span<const std::string> inputs = {});
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws FileError naming the output (or "standard output") when a write fails.
    void Write(std::span<const std::uint8_t> bytes) override;

    // Puts a replaced file in place; closes a pipe or device, reporting a failed close.
    void Commit(AtomicFileWriter::Flush flush = AtomicFileWriter::Flush::kToDisk);

    // What messages call the output: its path, or "standard output" for "-".
    const std::string& name() const { return name_; }

  private:
    std::string path_;
    std::string name_;
    std::optional<AtomicFileWriter> file_;
    int fd_ = -1;
    bool ownsFd_ = false;
};

// Every work file of a work folder: the song, the click, the settings, the rhythm, the music
// data, the mix and the meter file.
std::vector<std::string> WorkFilesOf(const WorkPaths& paths);

}  // namespace voxmelo
