#pragma once

#include "analysis/create_music.h"
#include "musicfiles/settings_file.h"

namespace voxmelo {

// The settings of settei.bin as the dialog holds them: the two scroll positions, the three
// option groups (each the index of its selected button, -1 when none is) and whether the song
// still needs a rhythm.
struct CreationOptions {
    int clickTiming = 0;
    int noiseLevel = 0;
    int octaveMode = -1;
    int samplingTime = -1;
    int hiddenOption = -1;
    bool needRhythm = true;

    // The loaded bytes as they are, before any control has limited them.
    static CreationOptions FromSettings(const SettingsBytes& settings, bool needRhythm);
    SettingsBytes ToSettings() const;
    // What a creation takes from them.
    CreationSettings ForCreation() const;
};

}  // namespace voxmelo
