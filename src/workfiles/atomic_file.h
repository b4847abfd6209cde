#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "workfiles/byte_sink.h"
#include "workfiles/temporary_files.h"

namespace voxmelo {

class FileByteSource;
class FileWriteCalls;

// Writes a file so that readers only ever see its previous content or its complete new
// content: the bytes go to a temporary file of a unique name in the same folder, which Commit
// swaps into place. Without Commit (an error, an exception, SIGINT, SIGTERM, SIGHUP) the
// temporary file is removed and the previous file stays untouched; temporary files of runs
// that were killed outright are removed by the next writer in that folder.
//
// Only a regular file is replaced, and it keeps its permission bits. A symbolic link is
// written through: the file it points to is replaced and the link stays. A folder, a device,
// a named pipe or a socket, also behind a link, is refused. The file calls are those in use
// when the writer is made (file_write_calls.h).
class AtomicFileWriter final : public ByteSink {
  public:
    // Throws FileError naming path when it cannot be replaced or the temporary file cannot be
    // made.
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Throws FileError naming the file when path is the same file as input (also through a
    // link): the output would replace what is being read.
    void RefuseToReplace(const FileByteSource& input) const;
    // The same for a file read before (or read whole into memory), by its name; nothing when
    // there is no file under that name.
    void RefuseToReplace(const std::string& inputPath) const;

    // Throws FileError when the write fails (a full disk, an I/O error).
    void Write(std::span<const std::uint8_t> bytes) override;

    // Writes over bytes written before, at offset, and goes on writing at the end: for a header
    // whose sizes are known only once everything else is written. Throws as Write does.
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Flushing the data to disk before the swap, unless told otherwise (for large files that
    // can be made again, where the flush costs more than the rest of the work).
    enum class Flush { kToDisk, kNone };

    // Swaps the temporary file into place. Throws FileError; the target then keeps its previous
    // content.
    void Commit(Flush flush = Flush::kToDisk);

    // Commit in three steps, for a set of files that is replaced together (CommitTogether):
    // Complete closes the temporary file, Swap puts it in place keeping the previous content
    // aside, and either Release drops the previous content or Restore puts it back.
    void Complete(Flush flush);
    void Swap();
    void Restore() noexcept;
    void Release() noexcept;

    const std::string& temporaryPath() const { return temporaryPath_; }

  private:
    std::string path_;
    // What is replaced: path, or the file a symbolic link at path points to.
    std::string target_;
    std::string temporaryPath_;
    FileWriteCalls& calls_;
    int fd_ = -1;
    // The replaced file's identity and permission bits, when there is one.
    std::optional<dev_t> device_;
    ino_t inode_ = 0;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    enum class Stage { kWriting, kComplete, kSwapped, kDone } stage_ = Stage::kWriting;
    bool previousAside_ = false;  // the previous content lies under the temporary name
    std::optional<TemporaryFileEntry> entry_;
};

// Puts written files in place together, in the order given: each is completed (flushed as
// told), then each is swapped in; when one fails, those already swapped get their previous
// content back. Throws FileError naming the file that failed; every file then holds what it
// held before, as far as the file system allows (a file system that cannot swap two names
// replaces with a rename, which keeps nothing to go back to).
struct FileCommit {
    AtomicFileWriter& writer;
    AtomicFileWriter::Flush flush = AtomicFileWriter::Flush::kToDisk;
};
void CommitTogether(std::span<const FileCommit> files);

// Writes the whole of bytes to path through an AtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace voxmelo
