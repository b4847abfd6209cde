#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "workfiles/byte_sink.h"

namespace voxmelo {

// Writes a file so that readers only ever see its previous content or its complete new
// content: the bytes go to a temporary file in the same folder, which Commit renames into
// place. Without Commit (an error, an exception) the temporary file is removed and the
// previous file stays untouched. A temporary file left by a killed run is replaced.
class AtomicFileWriter final : public ByteSink {
  public:
    // Throws FileError when the temporary file cannot be created.
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Throws FileError when the write fails (a full disk, an I/O error).
    void Write(std::span<const std::uint8_t> bytes) override;
    // Renames the temporary file over the target, first flushing the data to disk unless told
    // otherwise (for large files that can be made again, where the flush costs more than the
    // rest of the work).
    enum class Flush { kToDisk, kNone };
    void Commit(Flush flush = Flush::kNone);

    static std::string TemporaryPathFor(const std::string& path);

  private:
    std::string path_;
    std::string temporaryPath_;
    int fd_ = -1;
};

// Writes the whole of bytes to path through an AtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace voxmelo
