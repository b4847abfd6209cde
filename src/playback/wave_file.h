#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playback/message_sink.h"
#include "playback/riff_walker.h"
#include "playback/wave_format.h"
#include "playback/wave_header.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

// Return codes of WaveFile::Open and WaveFile::Close besides 0.
inline constexpr int kWaveErrorFileNotFound = 257;
inline constexpr int kWaveErrorCannotOpen = 259;
inline constexpr int kWaveErrorCannotClose = 260;
inline constexpr int kWaveErrorCannotRead = 261;
inline constexpr int kWaveErrorChunkNotFound = 265;
inline constexpr int kWaveErrorAccessDenied = 268;

// The largest block ReadBlock reads, the size of a playback buffer.
inline constexpr std::uint32_t kWaveBlockBytes = 65536;

// Opens a path for reading; throws FileError when it cannot.
using WaveFileOpener = std::function<std::unique_ptr<ByteSource>(const std::string& path)>;

// The wave file reader: opens one RIFF/WAVE file for playback and hands out its sample data
// block by block. Failures are shown in `messages` (120 to 127). UI thread only.
class WaveFile {
  public:
    // `opener` replaces the file system (tests and fuzz targets feed memory); empty: files.
    explicit WaveFile(MessageSink& messages, WaveFileOpener opener = {});

    // Opens `path` and moves to the first byte of its sample data. Returns 0, or a non-zero
    // code after showing message 120, 121 or 123 to 127. A file whose open succeeded stays
    // open when a later step fails; the caller closes it.
    int Open(const std::string& path);

    // Reads the next block (at most kWaveBlockBytes) into header.data and sets
    // header.bufferLength. False when no data remains (no message) or when the block could
    // not be read in full (message 123; the header is left as it was).
    bool ReadBlock(WaveHeader& header);

    // Closes the open file, if any. Returns 0, or kWaveErrorCannotClose after message 122.
    int Close();

    bool IsOpen() const { return walker_ != nullptr; }
    // From the last opened file's "fmt " chunk; all zero before.
    const WaveFormat& format() const { return format_; }
    // The size of the "data" chunk as stated.
    std::uint32_t dataBytes() const { return dataBytes_; }
    // Bytes of sample data read since the last open.
    std::uint32_t bytesRead() const { return bytesRead_; }
    // Why the last open could not open the file, as the system said; empty otherwise.
    const std::string& openFailure() const { return openFailure_; }

  private:
    MessageSink& messages_;
    WaveFileOpener opener_;
    std::unique_ptr<RiffWalker> walker_;  // the open file; null when none is open
    WaveFormat format_;
    std::uint32_t dataBytes_ = 0;
    std::uint32_t bytesRead_ = 0;
    std::string openFailure_;
};

}  // namespace voxmelo
