#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace voxmelo::testing {

using Bytes = std::vector<std::uint8_t>;

inline void AppendLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// One chunk: id, stated size, content, and the pad byte after odd-sized content.
inline Bytes Chunk(const std::string& id, const Bytes& content) {
    Bytes out(id.begin(), id.end());
    AppendLe(out, static_cast<std::uint32_t>(content.size()), 4);
    out.insert(out.end(), content.begin(), content.end());
    if (content.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

// A chunk header stating `statedSize`, followed by `content` as it is (for sizes that lie).
inline Bytes ChunkStating(const std::string& id, std::uint32_t statedSize, const Bytes& content) {
    Bytes out(id.begin(), id.end());
    AppendLe(out, statedSize, 4);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes Riff(const std::string& form, std::initializer_list<Bytes> chunks) {
    Bytes body(form.begin(), form.end());
    for (const Bytes& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return ChunkStating("RIFF", static_cast<std::uint32_t>(body.size()), body);
}

// The 16 bytes of a PCM "fmt " chunk.
inline Bytes PcmFormat(int channels, std::uint32_t rate, int bits) {
    Bytes out;
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    AppendLe(out, 1, 2);
    AppendLe(out, static_cast<std::uint32_t>(channels), 2);
    AppendLe(out, rate, 4);
    AppendLe(out, rate * blockAlign, 4);
    AppendLe(out, blockAlign, 2);
    AppendLe(out, static_cast<std::uint32_t>(bits), 2);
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

// A 44.1 kHz, 16-bit mono PCM file holding `data` as its sample data.
inline Bytes MonoWav(const Bytes& data) {
    return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 44100, 16)), Chunk("data", data)});
}

}  // namespace voxmelo::testing
