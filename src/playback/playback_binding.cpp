/*
 * Holds the bound output device and message sink in two file-level pointers. BindPlayback replaces
 * both at once, and null unbinds.
 */
#include "playback/playback_binding.h"

#include <cstdio>

#include "res/string_table.h"

namespace voxmelo {

namespace {

WaveOutDevice* g_pBoundDevice = nullptr;
MessageSink* g_pBoundMessages = nullptr;

}  // namespace

void BindPlayback(WaveOutDevice* device, MessageSink* messages) {
    g_pBoundDevice = device;
    g_pBoundMessages = messages;
}

WaveOutDevice* BoundWaveOutDevice() {
    return g_pBoundDevice;
}

void ShowPlaybackMessage(int id) {
    if (g_pBoundMessages != nullptr) {
        g_pBoundMessages->ShowMessage(id);
        return;
    }
    // With no sink bound, the message text is printed on stderr, or "?" when the id has none.
    const char* text = strings::PlaybackMessageText(id);
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "?");
}

}  // namespace voxmelo
