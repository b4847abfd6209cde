#pragma once

#include <array>
#include <cstdint>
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

BeatTable LoadBeatTable(const std::string& path);
void SaveBeatTable(const std::string& path, const BeatTable& table);

}  // namespace voxmelo
