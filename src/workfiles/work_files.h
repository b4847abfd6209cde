#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace voxmelo {

// count.bin: entry 0 the start of the capture, then the taps in milliseconds, ended by the
// first zero entry.
inline constexpr int kBeatEntries = 96;
using BeatTable = std::array<std::int32_t, kBeatEntries>;

// oto2.wav from byte 56 on: 16-bit mono samples of the click sound.
inline constexpr int kClickSampleBytes = 65536;
inline constexpr int kClickHeaderBytes = 56;
using ClickSample = std::array<std::uint8_t, kClickSampleBytes>;

// settei.bin: click timing, noise level, rhythm needed, octave option, sampling time option,
// hidden option.
inline constexpr int kSettingsBytes = 6;
using SettingsBytes = std::array<std::uint8_t, kSettingsBytes>;

// Reads at most maxBytes from offset on; a short file gives fewer. Throws FileError.
std::vector<std::uint8_t> ReadFilePrefix(const std::string& path, std::uint64_t offset,
                                         std::size_t maxBytes);

// Short inputs fill only what they hold; the rest is zero.
BeatTable BeatTableFromBytes(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, 4 * kBeatEntries> BeatTableToBytes(const BeatTable& table);
ClickSample ClickSampleFromBytes(std::span<const std::uint8_t> bytes);
SettingsBytes SettingsFromBytes(std::span<const std::uint8_t> bytes);

BeatTable LoadBeatTable(const std::string& path);
ClickSample LoadClickSample(const std::string& path);
SettingsBytes LoadSettings(const std::string& path);
// The first byte of sta.pmt, or nothing for an empty file.
std::optional<std::uint8_t> LoadMeterByte(const std::string& path);

void SaveBeatTable(const std::string& path, const BeatTable& table);
void SaveSettings(const std::string& path, const SettingsBytes& settings);

}  // namespace voxmelo
