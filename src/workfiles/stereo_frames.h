#pragma once

#include <cstdint>
#include <span>

namespace voxmelo {

// Interleaves two channels of 16-bit little-endian samples into stereo frames: frame f of
// `out` is sample f of `left`, then sample f of `right`. left and right hold 2 bytes per frame,
// out 4.
void InterleaveStereo(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                      std::span<std::uint8_t> out);

}  // namespace voxmelo
