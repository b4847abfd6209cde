/*
 * Lists the sound server's sources or sinks through a PulseAudio main loop of its own, run on the
 * calling thread. It connects without autospawn and iterates until the context is ready or has
 * failed. It then sends two queries at once, the device list and the server info. Their callbacks
 * fill one shared Listing, and each lowers its pending count once when it finishes. After both are
 * done, devices whose name matches the server's default are flagged and moved to the front.
 */
#include "recording/pulse/pulse_devices.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <memory>

#include "recording/take_recorder.h"

namespace voxmelo::recording {

namespace {

struct Listing {
    DeviceKind kind;
    std::vector<SoundDevice> devices;
    std::string defaultName;
    // The number of queries still running. ListSoundDevices sets it to 2, for the list and the
    // server info.
    int pending = 0;
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto& listing = *static_cast<Listing*>(data);
    // A nonzero eol ends the list, and info is not valid then. This callback lowers pending only
    // here, once per list query.
    if (eol != 0) {
        --listing.pending;
        return;
    }
    // A missing description is stored as an empty string, because constructing a std::string from
    // null is not allowed.
    listing.devices.push_back({info->name, info->description ? info->description : "", false});
}

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto& listing = *static_cast<Listing*>(data);
    if (eol != 0) {
        --listing.pending;
        return;
    }
    listing.devices.push_back({info->name, info->description ? info->description : "", false});
}

void OnServer(pa_context*, const pa_server_info* info, void* data) {
    auto& listing = *static_cast<Listing*>(data);
    // The kind chooses between the default source and the default sink. A null name is stored as
    // empty.
    const char* name =
        listing.kind == DeviceKind::kInput ? info->default_source_name : info->default_sink_name;
    listing.defaultName = name ? name : "";
    --listing.pending;
}

}  // namespace

std::vector<SoundDevice> ListSoundDevices(DeviceKind kind) {
    // The context is declared after the loop, so it is unreferenced before the loop it was created
    // on is freed.
    const std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(),
                                                                         pa_mainloop_free);
    const std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Voxmelo"), pa_context_unref);
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        throw DeviceFailure(std::string("no sound server: ") +
                            pa_strerror(pa_context_errno(context.get())));
    }
    while (true) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY) {
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            throw DeviceFailure(std::string("no sound server: ") +
                                pa_strerror(pa_context_errno(context.get())));
        }
        // A blocking iteration that waits for events while the state settles.
        pa_mainloop_iterate(loop.get(), 1, nullptr);
    }
    Listing listing{kind, {}, {}, 2};
    pa_operation* list = kind == DeviceKind::kInput
                             ? pa_context_get_source_info_list(context.get(), OnSource, &listing)
                             : pa_context_get_sink_info_list(context.get(), OnSink, &listing);
    pa_operation* server = pa_context_get_server_info(context.get(), OnServer, &listing);
    // The loop also stops if an iteration fails (a negative return), which can leave the listing
    // partial.
    while (listing.pending > 0 && pa_mainloop_iterate(loop.get(), 1, nullptr) >= 0) {
    }
    pa_operation_unref(list);
    pa_operation_unref(server);
    pa_context_disconnect(context.get());
    for (SoundDevice& device : listing.devices) {
        device.isDefault = device.name == listing.defaultName;
    }
    // The stable partition keeps the server's order among the devices that are not the default.
    std::stable_partition(listing.devices.begin(), listing.devices.end(),
                          [](const SoundDevice& device) { return device.isDefault; });
    return listing.devices;
}

}  // namespace voxmelo::recording
