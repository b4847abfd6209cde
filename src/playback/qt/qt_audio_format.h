#pragma once

#include <QAudioFormat>

#include <optional>

#include "playback/wave_format.h"

namespace voxmelo {

// The Qt sample format that plays `format` byte for byte: integer PCM of 8, 16 or 32 bits or
// 32-bit float, interleaved, with a block alignment of channels times bytes per sample.
// Nothing for any other format (24-bit, compressed, or an extensible format whose sub-format
// the 18 bytes do not hold).
std::optional<QAudioFormat> ToQAudioFormat(const WaveFormat& format);

}  // namespace voxmelo
