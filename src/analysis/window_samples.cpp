#include "analysis/window_samples.h"

#include <algorithm>

#include "workfiles/byte_source.h"

namespace voxmelo {

void WindowSampleReader::NoteSongEnd(std::uint64_t end) {
    std::uint64_t known = songEnd_.load(std::memory_order_relaxed);
    while (end < known && !songEnd_.compare_exchange_weak(known, end)) {
    }
}

bool WindowSampleReader::Read(std::int64_t index, std::span<std::uint8_t> buffer, double* out) {
    const std::uint64_t firstByte =
        dataOffset_ + 2 * static_cast<std::uint64_t>(index) * windowSamples_;
    // Silence has every level 0, so a window wholly past the end needs no look, nor, once
    // one read has found the end, any read.
    if (firstByte >= songEnd_.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::size_t got = song_.ReadAt(firstByte, buffer);
    if (got < buffer.size()) {
        NoteSongEnd(firstByte + got);
    }
    if (got == 0) {
        return false;
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
    bool silent = true;
    for (int n = 0; n < windowSamples_; ++n) {
        const auto sample = static_cast<std::int16_t>(buffer[2 * n] | buffer[2 * n + 1] << 8);
        out[n] = sample;
        silent = silent && sample == 0;
    }
    return !silent;
}

}  // namespace voxmelo
