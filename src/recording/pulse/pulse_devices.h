#pragma once

#include <string>
#include <vector>

namespace voxmelo::recording {

struct SoundDevice {
    std::string name;         // what --input and --output take
    std::string description;  // what the sound server calls it for people
    bool isDefault = false;
};

enum class DeviceKind { kInput, kOutput };

// The sound server's inputs (its sources, monitors of outputs included) or outputs (its
// sinks), the default first. Throws DeviceFailure when no sound server answers.
std::vector<SoundDevice> ListSoundDevices(DeviceKind kind);

}  // namespace voxmelo::recording
