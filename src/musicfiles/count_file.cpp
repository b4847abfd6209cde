#include "musicfiles/count_file.h"

#include <algorithm>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

BeatTable BeatTableFromBytes(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 4 * kBeatEntries> image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    BeatTable table{};
    for (int i = 0; i < kBeatEntries; ++i) {
        table[i] = static_cast<std::int32_t>(ReadLe32(image.data() + 4 * i));
    }
    return table;
}

std::array<std::uint8_t, 4 * kBeatEntries> BeatTableToBytes(const BeatTable& table) {
    std::array<std::uint8_t, 4 * kBeatEntries> image{};
    for (int i = 0; i < kBeatEntries; ++i) {
        WriteLe32(image.data() + 4 * i, static_cast<std::uint32_t>(table[i]));
    }
    return image;
}

std::optional<std::string> TapOrderFault(const BeatTable& table) {
    const auto tap = [&](int i) {
        return "tap " + std::to_string(i) + " (" + std::to_string(table[i]) + " ms)";
    };
    for (int i = 1; i < kBeatEntries && table[i] != 0; ++i) {
        if (table[i] < 0) {
            return tap(i) + " lies before the song";
        }
        if (i > 1 && table[i] <= table[i - 1]) {
            return tap(i) + " does not come after " + tap(i - 1);
        }
    }
    return std::nullopt;
}

BeatTable LoadBeatTable(const std::string& path) {
    return BeatTableFromBytes(ReadFilePrefix(path, 0, 4 * kBeatEntries));
}

void SaveBeatTable(const std::string& path, const BeatTable& table) {
    WriteFileAtomically(path, BeatTableToBytes(table));
}

}  // namespace voxmelo
