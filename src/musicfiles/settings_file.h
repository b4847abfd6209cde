#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace voxmelo {

// settei.bin: click timing, noise level, rhythm needed, octave option, sampling time option,
// hidden option.
inline constexpr int kSettingsBytes = 6;
using SettingsBytes = std::array<std::uint8_t, kSettingsBytes>;

// Short inputs fill only what they hold; the rest is zero.
SettingsBytes SettingsFromBytes(std::span<const std::uint8_t> bytes);
SettingsBytes LoadSettings(const std::string& path);
void SaveSettings(const std::string& path, const SettingsBytes& settings);

// The settings as the dialog's controls give them back.
struct CreationSettings {
    int octaveMode = -1;    // 0 "From Melody"; anything else "Direct"
    int samplingTime = -1;  // 0 "0.05 sec"; anything else 0.1 s
    int clickTiming = 0;    // 0 to 100
    int noiseLevel = 0;     // 0 to 100
};

// Settings bytes read back the way the controls would: the scroll positions limited to 0 to
// 100, an option byte other than 0 or 1 read as -1 (no button selected).
CreationSettings SettingsAsControlsGiveThem(const SettingsBytes& settings);

}  // namespace voxmelo
