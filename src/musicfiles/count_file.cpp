/*
 * Converts the beat table to and from its file form: fixed-length little-endian 32-bit entries. It
 * also checks a table against its song. CheckRhythm reports the first fault it finds, in this
 * order: the song has no samples, the taps are out of order, there are too few taps, or the last
 * tap lies past the song's end. RequireRhythm turns any fault into an InputError that names the
 * file at fault.
 */
#include "musicfiles/count_file.h"

#include <algorithm>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

BeatTable BeatTableFromBytes(std::span<const std::uint8_t> bytes) {
    // The image is zero-filled, so a short or missing file yields zero entries, which end the
    // list.
    std::array<std::uint8_t, 4 * kBeatEntries> image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    BeatTable table{};
    for (int i = 0; i < kBeatEntries; ++i) {
        // The unsigned value is reinterpreted as signed, so negative taps survive.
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
    // Entry 0 is not checked. The list ends at the first zero entry.
    for (int i = 1; i < kBeatEntries && table[i] != 0; ++i) {
        if (table[i] < 0) {
            return tap(i) + " lies before the song";
        }
        // Entry 1 is not compared with entry 0.
        if (i > 1 && table[i] <= table[i - 1]) {
            return tap(i) + " does not come after " + tap(i - 1);
        }
    }
    return std::nullopt;
}

std::optional<RhythmFault> CheckRhythm(const BeatTable& table, std::uint64_t songFrames,
                                       int fewest) {
    // This is the only fault that blames the song file rather than the beat file.
    if (songFrames == 0) {
        return RhythmFault{true,
                           "holds no samples, so no rhythm can be laid on it; record or "
                           "import the song again"};
    }
    if (auto fault = TapOrderFault(table)) {
        return RhythmFault{false, *fault + "; tap the bars again"};
    }
    int taps = 0;
    // Counts the non-zero entries from index 1 up to the first zero, so the last tap's index is
    // taps.
    while (taps + 1 < kBeatEntries && table[std::size_t(taps) + 1] != 0) {
        ++taps;
    }
    if (taps < fewest) {
        return RhythmFault{false, "holds " + std::to_string(taps) + " taps, fewer than the " +
                                      std::to_string(fewest) + " needed; tap the bars first"};
    }
    // songFrames * 1000 / kSongRate, truncated to whole milliseconds.
    const std::int64_t songMs = std::int64_t(songFrames) * 1000 / kSongRate;
    // A last tap up to kTapPastSongEndMs past the song's end is still accepted.
    if (std::int64_t(table[std::size_t(taps)]) > songMs + kTapPastSongEndMs) {
        return RhythmFault{
            false, "tap " + std::to_string(taps) + " (" + std::to_string(table[std::size_t(taps)]) +
                       " ms) lies far past the end of the song (" + std::to_string(songMs) +
                       " ms): it is the rhythm of another song; tap the bars "
                       "again"};
    }
    return std::nullopt;
}

void RequireRhythm(const BeatTable& table, std::uint64_t songFrames, int fewest,
                   const std::string& beatPath, const std::string& songPath) {
    if (const auto fault = CheckRhythm(table, songFrames, fewest)) {
        throw InputError(fault->songAtFault ? songPath : beatPath, fault->cause);
    }
}

BeatTable LoadBeatTable(const std::string& path) {
    return BeatTableFromBytes(ReadFilePrefix(path, 0, 4 * kBeatEntries));
}

void SaveBeatTable(const std::string& path, const BeatTable& table) {
    // The whole table is written in one call through WriteFileAtomically.
    WriteFileAtomically(path, BeatTableToBytes(table));
}

}  // namespace voxmelo
