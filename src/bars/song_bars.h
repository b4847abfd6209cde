#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "workfiles/byte_source.h"

namespace voxmelo::bars {

// The bar starts of a song's 16-bit mono samples from firstByte to endByte, in seconds from the
// song's first sample (none before it), in the meter that stepsPerBar gives: found from the
// singing alone when `tapped` is empty, else carried on from the tapped bar starts (at least
// two, in order). progress hears the transcription's share done and may throw to stop it.
std::vector<double> SongBarStarts(const ByteSource& song, std::uint64_t firstByte,
                                  std::uint64_t endByte, int noiseLevel, int stepsPerBar,
                                  const std::vector<double>& tapped,
                                  const std::function<void(double)>& progress = {});

}  // namespace voxmelo::bars
