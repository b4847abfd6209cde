// devices --input: the sound server's inputs, as record and latency name them.
#include <cstdio>

#include "cli/record_verbs.h"
#include "recording/pulse/pulse_devices.h"
#include "recording/take_recorder.h"

namespace voxmelo {

int RunInputDevices(const CliOptions&) {
    try {
        for (const recording::SoundDevice& device :
             recording::ListSoundDevices(recording::DeviceKind::kInput)) {
            std::printf("%s\t%s%s\n", device.name.c_str(), device.description.c_str(),
                        device.isDefault ? " (default)" : "");
        }
        return 0;
    } catch (const recording::DeviceFailure& failure) {
        std::fprintf(stderr, "voxmelo-cli: devices: %s\n", failure.what());
        return 1;
    }
}

}  // namespace voxmelo
