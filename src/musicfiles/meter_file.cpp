/*
 * Reads the first byte of the meter file, if there is one, and maps it to the bar's steps: 12 for
 * a non-zero byte, otherwise 16.
 */
#include "musicfiles/meter_file.h"

#include "workfiles/byte_source.h"

namespace voxmelo {

std::optional<std::uint8_t> LoadMeterByte(const std::string& path) {
    const auto bytes = ReadFilePrefix(path, 0, 1);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return bytes[0];
}

int StepsPerBar(std::optional<std::uint8_t> meterByte) {
    return meterByte.value_or(0) != 0 ? 12 : 16;
}

}  // namespace voxmelo
