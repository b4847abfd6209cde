#pragma once

// Builders of WAV and other RIFF files for the tests, benchmarks and fuzz seeds: canonical songs
// through the program's own header writer, and chunk by chunk for files of any shape.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "workfiles/little_endian.h"
#include "workfiles/wav_layout.h"

namespace voxmelo::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Le16(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

inline Bytes Le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// One chunk: id, size (the content's unless stated otherwise), content, and after odd-sized
// content the pad byte unless left out.
inline Bytes Chunk(const std::string& id, const Bytes& content,
                   std::optional<std::uint32_t> statedSize = std::nullopt, bool pad = true) {
    Bytes out = Joined(
        {Text(id), Le32(statedSize.value_or(static_cast<std::uint32_t>(content.size()))), content});
    if (pad && content.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

// A chunk header stating `statedSize`, followed by `content` as it is (for sizes that lie).
inline Bytes ChunkStating(const std::string& id, std::uint32_t statedSize, const Bytes& content) {
    return Chunk(id, content, statedSize, false);
}

// "RIFF", its size (what follows it, unless stated otherwise), the form type and the chunks.
inline Bytes Riff(const std::string& form, std::initializer_list<Bytes> chunks,
                  std::optional<std::uint32_t> statedSize = std::nullopt) {
    Bytes body = Text(form);
    for (const Bytes& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return Chunk("RIFF", body, statedSize.value_or(static_cast<std::uint32_t>(body.size())), false);
}

// The 16 bytes of a PCM "fmt " chunk.
inline Bytes PcmFormat(int channels = 1, std::uint32_t rate = 44100, int bits = 16) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return Joined({Le16(1), Le16(static_cast<std::uint16_t>(channels)), Le32(rate),
                   Le32(rate * blockAlign), Le16(blockAlign),
                   Le16(static_cast<std::uint16_t>(bits))});
}

// `count` bytes of 16-bit samples (n * 7) & 0x7FFF: recognisable, never zero past the first and
// never spelling "data".
inline Bytes SampleBytes(std::uint32_t count) {
    Bytes out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t sample = (i / 2 * 7) & 0x7FFF;
        out[i] = static_cast<std::uint8_t>(i % 2 == 0 ? sample : sample >> 8);
    }
    return out;
}

// `count` bytes that differ from their neighbours, so that a lost, repeated or reordered
// stretch shows.
inline Bytes PatternBytes(std::size_t count, std::uint32_t seed = 1) {
    Bytes out(count);
    std::uint32_t state = seed;
    for (std::uint8_t& byte : out) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

// The program's canonical mono 44.1 kHz 16-bit header, followed by `data` as its sample data.
inline Bytes MonoWav(const Bytes& data) {
    const auto header = MakeMonoHeader(static_cast<std::uint32_t>(data.size()));
    return Joined({Bytes(header.begin(), header.end()), data});
}

// The canonical header declaring declaredBytes of data, followed by sampleBytes of
// SampleBytes.
inline Bytes MonoWav(std::uint32_t declaredBytes, std::uint32_t sampleBytes) {
    const auto header = MakeMonoHeader(declaredBytes);
    return Joined({Bytes(header.begin(), header.end()), SampleBytes(sampleBytes)});
}

// The canonical header followed by exactly these samples.
inline Bytes MonoWavOf(const std::vector<std::int16_t>& samples) {
    Bytes data;
    for (const std::int16_t sample : samples) {
        const Bytes bytes = Le16(static_cast<std::uint16_t>(sample));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return MonoWav(data);
}

inline std::int16_t SampleAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(ReadLe16(bytes.data() + offset));
}

}  // namespace voxmelo::testing
