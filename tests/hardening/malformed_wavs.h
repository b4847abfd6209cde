#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxmelo::testing {

// Bytes of a RIFF file under construction, little-endian.
struct RiffBytes {
    std::vector<std::uint8_t> bytes;

    RiffBytes& Tag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(tag[i]));
        }
        return *this;
    }
    RiffBytes& U16(std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    RiffBytes& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    RiffBytes& Add(const RiffBytes& more) {
        bytes.insert(bytes.end(), more.bytes.begin(), more.bytes.end());
        return *this;
    }
    // count bytes of 16-bit samples (n * 7) & 0x7FFF, never "data" and rarely zero.
    RiffBytes& Samples(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t sample = (i / 2 * 7) & 0x7FFF;
            bytes.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? sample : sample >> 8));
        }
        return *this;
    }
};

// A chunk: its id, its size (the body's unless stated otherwise), the body and, after an odd
// body, the pad byte unless left out.
inline RiffBytes Chunk(const char (&id)[5], const RiffBytes& body,
                       std::optional<std::uint32_t> statedSize = std::nullopt, bool pad = true) {
    RiffBytes chunk;
    chunk.Tag(id).U32(statedSize.value_or(static_cast<std::uint32_t>(body.bytes.size())));
    chunk.Add(body);
    if (pad && body.bytes.size() % 2 == 1) {
        chunk.bytes.push_back(0);
    }
    return chunk;
}

// The 16-byte body of a PCM "fmt " chunk.
inline RiffBytes PcmFormat(std::uint16_t channels = 1, std::uint32_t rate = 44100,
                           std::uint16_t bits = 16) {
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    return RiffBytes().U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
}

// The 40-byte body of an extensible "fmt " chunk holding 16-bit mono PCM.
inline RiffBytes ExtensibleFormat() {
    RiffBytes body;
    body.U16(0xFFFE).U16(1).U32(44100).U32(88200).U16(2).U16(16);
    body.U16(22).U16(16).U32(4);
    // The PCM sub-format identifier.
    body.U32(0x00000001).U16(0x0000).U16(0x0010);
    for (std::uint8_t b : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
        body.bytes.push_back(b);
    }
    return body;
}

// "RIFF", its size (what follows it, unless stated otherwise), the form type and the chunks.
inline RiffBytes Riff(const char (&form)[5], const RiffBytes& chunks,
                      std::optional<std::uint32_t> statedSize = std::nullopt) {
    RiffBytes file;
    file.Tag("RIFF").U32(statedSize.value_or(static_cast<std::uint32_t>(4 + chunks.bytes.size())));
    file.Tag(form).Add(chunks);
    return file;
}

// Sample data of the songs below: long enough for the display's 50,000-byte test.
inline constexpr std::uint32_t kMalformedDataBytes = 60000;

inline RiffBytes SongData(std::uint32_t bytes = kMalformedDataBytes,
                          std::optional<std::uint32_t> statedSize = std::nullopt) {
    return Chunk("data", RiffBytes().Samples(bytes), statedSize);
}

inline RiffBytes CanonicalFmt() {
    return Chunk("fmt ", PcmFormat());
}

// A comment chunk whose text holds the word "data": a search for the tag would take the samples
// to begin inside it.
inline RiffBytes CommentSayingData() {
    RiffBytes text;
    for (const char c : std::string("sung data, take 2")) {
        text.bytes.push_back(static_cast<std::uint8_t>(c));
    }
    text.bytes.push_back(0);
    return Chunk("LIST", RiffBytes().Tag("INFO").Add(Chunk("ICMT", text)));
}

struct MalformedWav {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A canonical song first, then one row for each way a WAV file can be broken.
inline std::vector<MalformedWav> MalformedWavs() {
    const auto wave = [](const RiffBytes& chunks, std::optional<std::uint32_t> riffSize = {}) {
        return Riff("WAVE", chunks, riffSize).bytes;
    };
    const RiffBytes fmtThenData = RiffBytes().Add(CanonicalFmt()).Add(SongData());
    const RiffBytes threeBytes{{'A', 'B', 'C'}};
    return {
        {"canonical", wave(fmtThenData)},
        {"empty", {}},
        {"riff-alone", RiffBytes().Tag("RIFF").bytes},
        {"not-wave", Riff("AVI ", fmtThenData).bytes},
        {"no-fmt", wave(SongData())},
        {"data-before-fmt", wave(RiffBytes().Add(SongData()).Add(CanonicalFmt()))},
        {"fmt-size-0", wave(RiffBytes().Add(Chunk("fmt ", {})).Add(SongData()))},
        {"fmt-size-14",
         wave(RiffBytes()
                  .Add(Chunk("fmt ", RiffBytes().U16(1).U16(1).U32(44100).U32(88200).U16(2)))
                  .Add(SongData()))},
        {"two-fmt", wave(RiffBytes()
                             .Add(CanonicalFmt())
                             .Add(Chunk("fmt ", PcmFormat(2, 48000, 8)))
                             .Add(SongData()))},
        {"extensible-fmt-40",
         wave(RiffBytes().Add(Chunk("fmt ", ExtensibleFormat())).Add(SongData()))},
        {"zero-channels", wave(RiffBytes().Add(Chunk("fmt ", PcmFormat(0))).Add(SongData()))},
        {"zero-rate", wave(RiffBytes().Add(Chunk("fmt ", PcmFormat(1, 0))).Add(SongData()))},
        {"zero-bits", wave(RiffBytes().Add(Chunk("fmt ", PcmFormat(1, 44100, 0))).Add(SongData()))},
        {"odd-chunk-padded",
         wave(RiffBytes().Add(CanonicalFmt()).Add(Chunk("LIST", threeBytes)).Add(SongData()))},
        {"odd-chunk-unpadded", wave(RiffBytes()
                                        .Add(CanonicalFmt())
                                        .Add(Chunk("LIST", threeBytes, std::nullopt, false))
                                        .Add(SongData()))},
        {"chunk-past-end", wave(RiffBytes()
                                    .Add(CanonicalFmt())
                                    .Add(Chunk("LIST", RiffBytes().U32(0).U32(0), 0x7FFFFFF0))
                                    .Add(SongData()))},
        {"riff-size-ffffffff", wave(fmtThenData, 0xFFFFFFFF)},
        {"data-size-ffffffff",
         wave(RiffBytes().Add(CanonicalFmt()).Add(SongData(kMalformedDataBytes, 0xFFFFFFFF)))},
        {"data-longer-than-file",
         wave(RiffBytes().Add(CanonicalFmt()).Add(SongData(kMalformedDataBytes, 200000)))},
        {"odd-data-size",
         wave(RiffBytes().Add(CanonicalFmt()).Add(SongData(kMalformedDataBytes + 1)))},
        {"data-size-0-riff-8", wave(RiffBytes().Add(CanonicalFmt()).Add(SongData(0)), 8)},
        {"riff-size-beyond-file", wave(fmtThenData, 1000000)},
        {"riff-size-short-of-file", wave(fmtThenData, 40000)},
        {"comment-saying-data",
         wave(RiffBytes().Add(CanonicalFmt()).Add(CommentSayingData()).Add(SongData()))},
        {"comment-saying-data-before-fmt",
         wave(RiffBytes().Add(CommentSayingData()).Add(CanonicalFmt()).Add(SongData()))},
    };
}

}  // namespace voxmelo::testing
