/*
 * Converts between the six bytes of settei.bin and the dialog's options, and picks out what a
 * creation takes.
 */
#include "app/creation_options.h"

#include <cstdint>

namespace voxmelo {

CreationOptions CreationOptions::FromSettings(const SettingsBytes& settings, bool needRhythm) {
    CreationOptions options;
    // Byte 2 is not read; needRhythm comes from the caller instead.
    options.clickTiming = settings[0];
    options.noiseLevel = settings[1];
    options.octaveMode = settings[3];
    options.samplingTime = settings[4];
    options.hiddenOption = settings[5];
    options.needRhythm = needRhythm;
    return options;
}

SettingsBytes CreationOptions::ToSettings() const {
    // An option group with no button selected (-1) is written as 255.
    return {static_cast<std::uint8_t>(clickTiming),  static_cast<std::uint8_t>(noiseLevel),
            static_cast<std::uint8_t>(needRhythm),   static_cast<std::uint8_t>(octaveMode),
            static_cast<std::uint8_t>(samplingTime), static_cast<std::uint8_t>(hiddenOption)};
}

// hiddenOption and needRhythm take no part in a creation.
CreationSettings CreationOptions::ForCreation() const {
    return {octaveMode, samplingTime, clickTiming, noiseLevel};
}

}  // namespace voxmelo
