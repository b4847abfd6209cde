#pragma once

#include "playback/message_sink.h"
#include "playback/wave_out_device.h"

namespace voxmelo {

// The output device that the streamer plays through and the sink that the reader and the
// streamer show their messages in. PlaybackCommands binds them for its lifetime; tests of the
// free functions bind them directly. Null unbinds: with no device every query and open fails,
// with no sink messages go to stderr.
void BindPlayback(WaveOutDevice* device, MessageSink* messages);

WaveOutDevice* BoundWaveOutDevice();

// Shows playback message `id` (110 to 127) through the bound sink.
void ShowPlaybackMessage(int id);

}  // namespace voxmelo
