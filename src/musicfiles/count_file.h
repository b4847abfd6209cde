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

BeatTable LoadBeatTable(const std::string& path);
void SaveBeatTable(const std::string& path, const BeatTable& table);

}  // namespace voxmelo
