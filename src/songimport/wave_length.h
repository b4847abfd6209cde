#pragma once

#include <cstdint>
#include <optional>

namespace voxmelo {

class ByteSource;

// What a RIFF WAVE file states about its length, beyond what the sound file library tells.
struct WaveLength {
    // Bytes of one frame ("fmt " block align); 0 when not stated.
    std::uint32_t blockAlign = 0;
    // The "data" chunk's stated size, and whether it is a placeholder: 0, or 2 GiB - 4 KiB
    // and more in a file that holds less, as writers streaming to a pipe leave it.
    std::optional<std::uint32_t> dataBytes;
    bool placeholder = false;
    // The "fact" chunk's frame count: the true length of block-coded sound (GSM, ADPCM), whose
    // last block is padded.
    std::optional<std::uint32_t> factFrames;
};

// Walks the chunks of a RIFF WAVE file; empty fields for what it does not find.
WaveLength ReadWaveLength(const ByteSource& file);

}  // namespace voxmelo
