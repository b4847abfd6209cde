#pragma once

#include <memory>

#include "songimport/recording_decoder.h"

namespace voxmelo {

// The sound file library's reading of recording (WAV of every encoding, AIFF, AU, CAF, FLAC,
// Ogg Vorbis, Opus and more), or nothing when it does not read it, or reads it as MPEG audio:
// its MPEG reading stops at its own estimate of the length, which for a file without a frame
// count can be minutes short.
std::unique_ptr<RecordingDecoder> OpenWithSoundFileLibrary(const ByteSource& recording);

}  // namespace voxmelo
