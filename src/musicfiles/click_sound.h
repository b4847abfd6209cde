#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace voxmelo {

// oto2.wav from byte 56 on: 16-bit mono samples of the click sound.
inline constexpr int kClickSampleBytes = 65536;
inline constexpr int kClickHeaderBytes = 56;
using ClickSample = std::array<std::uint8_t, kClickSampleBytes>;

// Short inputs fill only what they hold; the rest is zero.
ClickSample ClickSampleFromBytes(std::span<const std::uint8_t> bytes);
ClickSample LoadClickSample(const std::string& path);

}  // namespace voxmelo
