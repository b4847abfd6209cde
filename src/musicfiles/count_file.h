#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace voxmelo {

// count.bin: entry 0 the start of the capture, then the taps in milliseconds, ended by the
// first zero entry.
inline constexpr int kBeatEntries = 96;
using BeatTable = std::array<std::int32_t, kBeatEntries>;

// Short inputs fill only what they hold; the rest is zero.
BeatTable BeatTableFromBytes(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, 4 * kBeatEntries> BeatTableToBytes(const BeatTable& table);

// What makes the taps no rhythm, as a phrase for the user ("tap 3 (1200 ms) does not come after
// tap 2 (1500 ms)"): a tap at a negative time, or one not later than the tap before it. Tapping
// never writes such a table; a hand-made or damaged count.bin can hold one.
std::optional<std::string> TapOrderFault(const BeatTable& table);

// How far past the song's end a tap may lie: a tap after the singing has stopped, not one of
// another song.
inline constexpr std::int64_t kTapPastSongEndMs = 5000;

// The one gate of a rhythm, which the dialog, the command line and the bar writer pass
// count.bin's taps through before anything is made or allocated from them: what makes them no
// rhythm for a song of songFrames samples at 44.1 kHz, as a phrase for the user, and whether
// the song is at fault. Taps out of order or before the song (TapOrderFault), fewer than
// `fewest`, a tap more than kTapPastSongEndMs past the song's end, a song without samples.
struct RhythmFault {
    bool songAtFault = false;
    std::string cause;
};
std::optional<RhythmFault> CheckRhythm(const BeatTable& table, std::uint64_t songFrames,
                                       int fewest);
// The same for the files: throws InputError naming count.bin or the song.
void RequireRhythm(const BeatTable& table, std::uint64_t songFrames, int fewest,
                   const std::string& beatPath, const std::string& songPath);

BeatTable LoadBeatTable(const std::string& path);
void SaveBeatTable(const std::string& path, const BeatTable& table);

}  // namespace voxmelo
