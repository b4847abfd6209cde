/*
 * Opens one RIFF/WAVE source, through the injected opener or else the file system, walks to its
 * "fmt " and "data" chunks, and then hands out the sample data in blocks. A non-null walker_ marks
 * an open file from the moment the source opens until Close. dataBytes_ and bytesRead_ bound every
 * ReadBlock. Each failure is shown in the message sink before its code is returned.
 */
#include "playback/wave_file.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

// Missing path parts map to not-found, permission errors to access-denied, and every other system
// error to cannot-open.
int OpenErrorCode(const FileError& error) {
    switch (error.systemError()) {
        case ENOENT:
        case ENOTDIR:
            return kWaveErrorFileNotFound;
        case EACCES:
        case EPERM:
            return kWaveErrorAccessDenied;
        default:
            return kWaveErrorCannotOpen;
    }
}

}  // namespace

WaveFile::WaveFile(MessageSink& messages, WaveFileOpener opener)
    : messages_(messages), opener_(std::move(opener)) {}

int WaveFile::Open(const std::string& path) {
    // A second Open is refused before any state changes, so the open file's counters stay valid.
    if (walker_) {
        messages_.ShowMessage(PlaybackMessage::kFileAlreadyOpen);
        return kWaveErrorCannotOpen;
    }
    // These are reset before any step can fail, so after a failed open dataBytes_ is 0 and
    // ReadBlock returns false at once.
    dataBytes_ = 0;
    bytesRead_ = 0;
    openFailure_.clear();
    if (path.empty()) {
        messages_.ShowMessage(PlaybackMessage::kNoFileName);
        return kWaveErrorFileNotFound;
    }

    std::unique_ptr<ByteSource> source;
    try {
        source = opener_ ? opener_(path) : std::make_unique<FileByteSource>(path);
    } catch (const FileError& error) {
        openFailure_ = error.cause();
        messages_.ShowMessage(PlaybackMessage::kFileOpenFailed);
        return OpenErrorCode(error);
    }
    // From here the file counts as open even if a chunk search below fails, so the caller must
    // still Close it.
    walker_ = std::make_unique<RiffWalker>(std::move(source));

    RiffChunk riff;
    if (!walker_->FindRiff(FourCc("WAVE"), riff)) {
        messages_.ShowMessage(PlaybackMessage::kNoRiffChunk);
        return kWaveErrorChunkNotFound;
    }
    RiffChunk format;
    if (!walker_->FindChunk(FourCc("fmt "), riff, format)) {
        messages_.ShowMessage(PlaybackMessage::kNoFormatChunk);
        return kWaveErrorChunkNotFound;
    }
    format_ = WaveFormat{};
    // A 16-byte "fmt " chunk fills only its first 16 bytes, and the reset above leaves extraSize
    // at 0. A longer chunk is read only up to 18 bytes.
    const std::size_t wanted = std::min<std::size_t>(format.size, WaveFormat::kBytes);
    if (walker_->Read(std::span(format_.bytes).first(wanted)) != wanted) {
        messages_.ShowMessage(PlaybackMessage::kFileReadFailed);
        return kWaveErrorCannotRead;
    }
    walker_->Ascend(format);
    // The search goes on from the end of "fmt ": a "data" chunk before it is not found.
    RiffChunk data;
    if (!walker_->FindChunk(FourCc("data"), riff, data)) {
        messages_.ShowMessage(PlaybackMessage::kNoDataChunk);
        return kWaveErrorChunkNotFound;
    }
    // This is the stated size; a shorter file shows up later as a short read in ReadBlock.
    dataBytes_ = data.size;
    return 0;
}

bool WaveFile::ReadBlock(WaveHeader& header) {
    // Unsigned, so that a count that has somehow passed the stated size still reads on.
    const std::uint32_t remaining = dataBytes_ - bytesRead_;
    if (remaining == 0 || !walker_) {
        return false;
    }
    // For a 100000-byte data chunk the first call reads 65536, the second 34464, and the third
    // finds 0 remaining and returns false.
    const std::uint32_t wanted = std::min(remaining, kWaveBlockBytes);
    const std::size_t got = walker_->Read(std::span(header.data, wanted));
    // Even a short read is counted, so a later call asks only for the bytes still missing.
    bytesRead_ += static_cast<std::uint32_t>(got);
    if (got != wanted) {
        messages_.ShowMessage(PlaybackMessage::kFileReadFailed);
        return false;
    }
    header.bufferLength = wanted;
    return true;
}

int WaveFile::Close() {
    if (!walker_) {
        return 0;
    }
    // The walker is moved out first, so the file counts as closed even when closing throws, and a
    // second Close returns 0.
    const std::unique_ptr<RiffWalker> walker = std::move(walker_);
    try {
        walker->Close();
    } catch (const FileError&) {
        messages_.ShowMessage(PlaybackMessage::kFileCloseFailed);
        return kWaveErrorCannotClose;
    }
    return 0;
}

}  // namespace voxmelo
