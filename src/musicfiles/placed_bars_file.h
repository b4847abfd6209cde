#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace voxmelo {

class ByteSource;

// Where a creation placed its bars (.voxmelo-bars beside count.bin; the companion never reads
// it). The precise analysis moves the tapped bars onto the singing, so the taps alone no longer
// say where the notes sit. The record names the count.bin and voice1.bin it was made with by a
// fingerprint of their bytes: once either changes (another creation, a foreign program) it
// speaks for other music data and is passed over.
struct PlacedBars {
    std::uint64_t beatsKey = 0;
    std::uint64_t notesKey = 0;
    std::vector<double> barStarts;  // samples of the song, increasing
};

// The fingerprint of a file's bytes (64-bit FNV-1a): equal bytes, equal keys.
std::uint64_t FileKey(std::span<const std::uint8_t> bytes);

// Little-endian: "VXPB", the format version (u32), the two keys (u64), the bar count (u32),
// then every bar start (f64).
std::vector<std::uint8_t> EncodePlacedBars(const PlacedBars& bars);

// Throws InputError naming the file and the cause when the bytes are not such a record
// (another magic or version, a count the file does not hold, a bar start that is not finite or
// not after the one before); FileError when a read fails.
PlacedBars DecodePlacedBars(const ByteSource& file);

}  // namespace voxmelo
