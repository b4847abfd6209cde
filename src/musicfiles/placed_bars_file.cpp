/*
 * Turns placed bars into the shared record-file layout and back: the two file keys go in the
 * header's field area and each bar start is stored as the raw bits of a double. DecodePlacedBars
 * reads the same layout and accepts only finite, strictly increasing starts. FileKey gives the
 * fingerprints stored as the keys.
 */
#include "musicfiles/placed_bars_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/record_file.h"

namespace voxmelo {

namespace {

constexpr std::size_t kBarBytes = 8;
// Keyed to count.bin and voice1.bin; more bars than count.bin can hold taps is no record of
// ours.
constexpr RecordFileFormat kFormat{{'V', 'X', 'P', 'B'},    1,     16, kBarBytes, 4096,
                                   "record of placed bars", "bars"};

// Low 32 bits first, which makes the 64-bit value little-endian like the rest of the record.
void WriteLe64(std::uint8_t* p, std::uint64_t value) {
    WriteLe32(p, static_cast<std::uint32_t>(value));
    WriteLe32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t ReadLe64(const std::uint8_t* p) {
    return std::uint64_t{ReadLe32(p)} | std::uint64_t{ReadLe32(p + 4)} << 32;
}

}  // namespace

std::uint64_t FileKey(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // FNV-1a: each byte is xored in, then the hash is multiplied by the 64-bit FNV prime, wrapping
    // modulo 2^64.
    for (std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

std::vector<std::uint8_t> EncodePlacedBars(const PlacedBars& bars) {
    std::vector<std::uint8_t> bytes = NewRecordFile(kFormat, bars.barStarts.size());
    WriteLe64(&bytes[kRecordFieldsAt], bars.beatsKey);
    WriteLe64(&bytes[kRecordFieldsAt + 8], bars.notesKey);
    std::uint8_t* p = bytes.data() + kFormat.HeaderBytes();
    for (double start : bars.barStarts) {
        // bit_cast keeps the double's exact bits, so decoding returns the same value.
        WriteLe64(p, std::bit_cast<std::uint64_t>(start));
        p += kBarBytes;
    }
    return bytes;
}

PlacedBars DecodePlacedBars(const ByteSource& file) {
    const RecordFileContents contents = ReadRecordFile(kFormat, file);
    PlacedBars bars{ReadLe64(&contents.fields[0]), ReadLe64(&contents.fields[8]), {}};
    bars.barStarts.reserve(contents.count);
    for (std::size_t i = 0; i < contents.count; ++i) {
        const double start = std::bit_cast<double>(ReadLe64(&contents.records[kBarBytes * i]));
        if (!std::isfinite(start)) {
            throw RecordFileError(kFormat, file, "bar " + std::to_string(i + 1) + " has no start");
        }
        // The negated comparison also rejects a start equal to the one before.
        if (!bars.barStarts.empty() && !(start > bars.barStarts.back())) {
            throw RecordFileError(
                kFormat, file,
                "bar " + std::to_string(i + 1) + " does not start after the one before");
        }
        bars.barStarts.push_back(start);
    }
    return bars;
}

}  // namespace voxmelo
