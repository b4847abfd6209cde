#pragma once

#include <memory>

#include "songimport/recording_decoder.h"

namespace voxmelo {

// The FFmpeg libraries' reading of the first sound stream of recording (M4A/AAC, MP3, WMA,
// AC-3, WebM, Matroska and every other container and codec they know), or nothing when they
// find no sound in it. Only the bytes of recording are read: a playlist or a reference to
// another file or address is not followed.
std::unique_ptr<RecordingDecoder> OpenWithFfmpeg(const ByteSource& recording);

}  // namespace voxmelo
