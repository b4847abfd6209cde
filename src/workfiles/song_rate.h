#pragma once

namespace voxmelo {

// The work folder's song, and every file made from it, runs at this many samples a second.
inline constexpr int kSongRate = 44100;
// Its samples are 16-bit mono: two bytes each.
inline constexpr int kSongBytesPerSample = 2;

}  // namespace voxmelo
