#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "pitchcurve/pitch_curve.h"

namespace voxmelo {

class ByteSource;

// The pitch curves already computed, one file per song content and noise level in a folder of
// the user's cache (made when first written). Only the most recently used files are kept.
class PitchCurveCache {
  public:
    explicit PitchCurveCache(std::string folder, std::size_t filesKept = 32);

    const std::string& folder() const { return folder_; }
    // The file that holds the curve of the song with this content key at this noise level.
    std::string PathFor(const std::string& songKey, int noiseLevel) const;

    // The song's content key (SongContentKey). Remembered per file, by its device, inode, size
    // and modification time, so that opening the same file again does not read it all.
    std::string KeyOf(const ByteSource& song) const;

    // The stored curve; nothing when there is none or its file is damaged (it is then
    // computed and written again).
    std::optional<PitchCurve> Find(const std::string& songKey, int noiseLevel) const;
    // Writes the curve (whole or not at all) and removes the least recently used files past
    // the limit. Throws FileError.
    void Store(const std::string& songKey, int noiseLevel, const PitchCurve& curve) const;

  private:
    void RemoveOldest(const char* extension) const;

    std::string folder_;
    std::size_t filesKept_;
};

// The song's curve from the cache, else computed from the samples firstByte to endByte and
// stored. A cache that cannot be written costs only the next opening's time. Throws FileError
// when the song cannot be read; progress is as for ComputePitchCurve.
PitchCurve LoadOrComputePitchCurve(const PitchCurveCache& cache, const ByteSource& song,
                                   std::uint64_t firstByte, std::uint64_t endByte, int noiseLevel,
                                   const std::function<void(double)>& progress = {});

}  // namespace voxmelo
