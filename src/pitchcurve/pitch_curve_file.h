#pragma once

#include <cstdint>
#include <vector>

#include "pitchcurve/pitch_curve.h"

namespace voxmelo {

class ByteSource;

// A cached pitch curve on disk, little-endian: "VXPC", the format version (u32), the point
// count (u32), then per point its frame (u32) and its pitch (f32).
std::vector<std::uint8_t> EncodePitchCurve(const PitchCurve& curve);

// Throws InputError naming the file and the cause when the bytes are not such a file (another
// magic or version, a count the file does not hold, frames out of order, a pitch that is no
// MIDI number); FileError when a read fails.
PitchCurve DecodePitchCurve(const ByteSource& file);

}  // namespace voxmelo
