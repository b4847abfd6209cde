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

// A file the user names for a result of their own, not a work file. "-" is standard output; a
// named pipe or a character device (/dev/stdout, /dev/null, a terminal) is written as it is, for
// it cannot be replaced; anything else is replaced only when complete, as a work file is
// (AtomicFileWriter, with its refusals of folders, sockets and block devices).
class OutputFile final : public ByteSink {
  public:
    // `kept` are the files this output must never replace: the verb's inputs and the work files
    // it does not make. Throws FileError naming path when path is one of them, by its name or as
    // the same file through a hard or symbolic link, or when it cannot be written.
    OutputFile(std::string path, std::span<const std::string> kept);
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
