/*
 * Turns the six-byte settings file into a fixed array and back, and reads that array the way the
 * dialog's controls would: the two scroll values are clamped and each option byte becomes 0, 1 or
 * -1.
 */
#include "musicfiles/settings_file.h"

#include <algorithm>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

namespace {

// 0 and 1 pass through; any other byte, such as 2 or 255, becomes -1.
int OptionAsRead(std::uint8_t byte) {
    return byte <= 1 ? byte : -1;
}

}  // namespace

SettingsBytes SettingsFromBytes(std::span<const std::uint8_t> bytes) {
    SettingsBytes settings{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), settings.size()), settings.begin());
    return settings;
}

SettingsBytes LoadSettings(const std::string& path) {
    return SettingsFromBytes(ReadFilePrefix(path, 0, kSettingsBytes));
}

void SaveSettings(const std::string& path, const SettingsBytes& settings) {
    WriteFileAtomically(path, settings);
}

CreationSettings SettingsAsControlsGiveThem(const SettingsBytes& settings) {
    CreationSettings out;
    out.clickTiming = std::min<int>(settings[0], 100);
    out.noiseLevel = std::min<int>(settings[1], 100);
    out.octaveMode = OptionAsRead(settings[3]);
    out.samplingTime = OptionAsRead(settings[4]);
    return out;
}

}  // namespace voxmelo
