#include "musicfiles/placed_bars_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'B'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kBarBytes = 8;
// More bars than count.bin can hold taps is no record of ours.
constexpr std::uint64_t kMostBars = 4096;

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
    for (std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

std::vector<std::uint8_t> EncodePlacedBars(const PlacedBars& bars) {
    std::vector<std::uint8_t> bytes(kHeaderBytes + kBarBytes * bars.barStarts.size());
    std::memcpy(bytes.data(), kMagic, 4);
    WriteLe32(&bytes[4], kVersion);
    WriteLe64(&bytes[8], bars.beatsKey);
    WriteLe64(&bytes[16], bars.notesKey);
    WriteLe32(&bytes[24], static_cast<std::uint32_t>(bars.barStarts.size()));
    std::uint8_t* p = bytes.data() + kHeaderBytes;
    for (double start : bars.barStarts) {
        WriteLe64(p, std::bit_cast<std::uint64_t>(start));
        p += kBarBytes;
    }
    return bytes;
}

PlacedBars DecodePlacedBars(const ByteSource& file) {
    const auto refuse = [&file](const std::string& cause) -> InputError {
        return InputError(file.Name(), "not a record of placed bars: " + cause);
    };
    std::uint8_t header[kHeaderBytes] = {};
    if (file.ReadAt(0, header) != kHeaderBytes || std::memcmp(header, kMagic, 4) != 0) {
        throw refuse("no VXPB header");
    }
    if (ReadLe32(&header[4]) != kVersion) {
        throw refuse("format version " + std::to_string(ReadLe32(&header[4])));
    }
    const std::uint64_t count = ReadLe32(&header[24]);
    if (count > kMostBars || file.Size() != kHeaderBytes + kBarBytes * count) {
        throw refuse("it states " + std::to_string(count) + " bars but holds " +
                     std::to_string(file.Size()) + " bytes");
    }
    std::vector<std::uint8_t> body(kBarBytes * count);
    if (file.ReadAt(kHeaderBytes, body) != body.size()) {
        throw refuse("it ends early");
    }
    PlacedBars bars{ReadLe64(&header[8]), ReadLe64(&header[16]), {}};
    bars.barStarts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double start = std::bit_cast<double>(ReadLe64(&body[kBarBytes * i]));
        if (!std::isfinite(start)) {
            throw refuse("bar " + std::to_string(i + 1) + " has no start");
        }
        if (!bars.barStarts.empty() && !(start > bars.barStarts.back())) {
            throw refuse("bar " + std::to_string(i + 1) + " does not start after the one before");
        }
        bars.barStarts.push_back(start);
    }
    return bars;
}

}  // namespace voxmelo
