/*
 * Loads the click sound's sample bytes from a file, skipping its header, into a fixed-size
 * zero-padded array.
 */
#include "musicfiles/click_sound.h"

#include <algorithm>

#include "workfiles/byte_source.h"

namespace voxmelo {

ClickSample ClickSampleFromBytes(std::span<const std::uint8_t> bytes) {
    ClickSample click{};
    // Longer inputs are cut to the array size.
    std::copy_n(bytes.begin(), std::min(bytes.size(), click.size()), click.begin());
    return click;
}

ClickSample LoadClickSample(const std::string& path) {
    return ClickSampleFromBytes(ReadFilePrefix(path, kClickHeaderBytes, kClickSampleBytes));
}

}  // namespace voxmelo
