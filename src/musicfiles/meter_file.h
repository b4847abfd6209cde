#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace voxmelo {

// The first byte of sta.pmt, or nothing for an empty file.
std::optional<std::uint8_t> LoadMeterByte(const std::string& path);

// A non-zero meter byte gives 12 steps; a zero byte, or an empty meter file, 16.
int StepsPerBar(std::optional<std::uint8_t> meterByte);

}  // namespace voxmelo
