#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recording/recording_plan.h"
#include "workfiles/work_paths.h"

namespace voxmelo::recording {

// What a take needs besides its samples to become a song with its bars.
struct TakeFacts {
    RecordingPlan plan;
    // Where the song's bars start in the take (seconds from its first sample), moved by the
    // round trip so that they lie where the singer heard the clicks.
    std::vector<double> barStarts;
};

// The hidden folder beside the rhythm where a take is spooled while it is recorded.
std::string TakeSpoolFolder(const WorkPaths& paths);

// The take as it is recorded, kept on disk: a 32-bit float WAV whose header always states the
// samples flushed so far, so that whatever ends the recording (a crash, a device that went
// away, a full disk) leaves a file that reads as the take up to its last flush. Its facts lie
// beside it in a small text file.
class TakeSpool {
  public:
    // Starts a new spool, replacing one left before (offer that one back first). Throws
    // FileError naming the file.
    TakeSpool(const WorkPaths& paths, int rate);
    ~TakeSpool();
    TakeSpool(const TakeSpool&) = delete;
    TakeSpool& operator=(const TakeSpool&) = delete;

    void Append(std::span<const float> samples);
    // Writes what was appended, states it in the header and puts it on the disk. Throws
    // FileError (a full disk): what was flushed before stays readable.
    void Flush();
    // Throws FileError.
    void WriteFacts(const TakeFacts& facts);

    const std::string& wavePath() const { return wavePath_; }
    std::int64_t flushedFrames() const { return flushedFrames_; }

  private:
    std::string wavePath_;
    std::string factsPath_;
    int rate_;
    int fd_ = -1;
    std::vector<float> pending_;
    std::int64_t flushedFrames_ = 0;
};

struct SpooledTake {
    std::string wavePath;
    std::int64_t frames = 0;  // as its header states
    int rate = 0;
    std::optional<TakeFacts> facts;
};

// A take left by a recording that did not finish saving it, if any.
std::optional<SpooledTake> FindSpooledTake(const WorkPaths& paths);
// Removes the spooled take.
void DiscardSpooledTake(const WorkPaths& paths);

}  // namespace voxmelo::recording
