#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <span>

namespace voxmelo {

class ByteSource;

// Reads analysis windows of the song's 16-bit samples as doubles. Samples beyond the song's end
// are silence; once one read has found the end, windows past it are not read at all. Safe to
// use from several threads at once, each with a buffer of its own.
class WindowSampleReader {
  public:
    WindowSampleReader(const ByteSource& song, std::uint64_t dataOffset, int windowSamples)
        : song_(song), dataOffset_(dataOffset), windowSamples_(windowSamples) {}

    // Window `index` into out (windowSamples values), through `bytes` (2 * windowSamples, one
    // per thread). False when the window is silent, read or not; out then holds nothing of use.
    bool Read(std::int64_t index, std::span<std::uint8_t> bytes, double* out);

  private:
    void NoteSongEnd(std::uint64_t end);

    const ByteSource& song_;
    std::uint64_t dataOffset_;
    int windowSamples_;
    std::atomic<std::uint64_t> songEnd_{std::numeric_limits<std::uint64_t>::max()};
};

}  // namespace voxmelo
