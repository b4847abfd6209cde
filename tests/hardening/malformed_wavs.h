#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wav_builder.h"

namespace voxmelo::testing {

// The 40-byte body of an extensible "fmt " chunk holding 16-bit mono PCM.
inline Bytes ExtensibleFormat() {
    return Joined({Le16(0xFFFE), Le16(1), Le32(44100), Le32(88200), Le16(2), Le16(16), Le16(22),
                   Le16(16), Le32(4),
                   // The PCM sub-format identifier.
                   Le32(0x00000001), Le16(0x0000), Le16(0x0010),
                   Bytes{0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}});
}

// Sample data of the songs below: long enough for the display's 50,000-byte test.
inline constexpr std::uint32_t kMalformedDataBytes = 60000;

inline Bytes SongData(std::uint32_t bytes = kMalformedDataBytes,
                      std::optional<std::uint32_t> statedSize = std::nullopt) {
    return Chunk("data", SampleBytes(bytes), statedSize);
}

inline Bytes CanonicalFmt() {
    return Chunk("fmt ", PcmFormat());
}

// A comment chunk whose text holds the word "data": a search for the tag would take the samples
// to begin inside it.
inline Bytes CommentSayingData() {
    Bytes text = Text("sung data, take 2");
    text.push_back(0);
    return Chunk("LIST", Joined({Text("INFO"), Chunk("ICMT", text)}));
}

struct MalformedWav {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A canonical song first, then one row for each way a WAV file can be broken.
inline std::vector<MalformedWav> MalformedWavs() {
    const auto wave = [](std::initializer_list<Bytes> chunks,
                         std::optional<std::uint32_t> riffSize = std::nullopt) {
        return Riff("WAVE", chunks, riffSize);
    };
    const Bytes threeBytes{'A', 'B', 'C'};
    return {
        {"canonical", wave({CanonicalFmt(), SongData()})},
        {"empty", {}},
        {"riff-alone", Text("RIFF")},
        {"not-wave", Riff("AVI ", {CanonicalFmt(), SongData()})},
        {"no-fmt", wave({SongData()})},
        {"data-before-fmt", wave({SongData(), CanonicalFmt()})},
        {"fmt-size-0", wave({Chunk("fmt ", {}), SongData()})},
        {"fmt-size-14",
         wave({Chunk("fmt ", Joined({Le16(1), Le16(1), Le32(44100), Le32(88200), Le16(2)})),
               SongData()})},
        {"two-fmt", wave({CanonicalFmt(), Chunk("fmt ", PcmFormat(2, 48000, 8)), SongData()})},
        {"extensible-fmt-40", wave({Chunk("fmt ", ExtensibleFormat()), SongData()})},
        {"zero-channels", wave({Chunk("fmt ", PcmFormat(0)), SongData()})},
        {"zero-rate", wave({Chunk("fmt ", PcmFormat(1, 0)), SongData()})},
        {"zero-bits", wave({Chunk("fmt ", PcmFormat(1, 44100, 0)), SongData()})},
        {"odd-chunk-padded", wave({CanonicalFmt(), Chunk("LIST", threeBytes), SongData()})},
        {"odd-chunk-unpadded",
         wave({CanonicalFmt(), Chunk("LIST", threeBytes, std::nullopt, false), SongData()})},
        {"chunk-past-end",
         wave({CanonicalFmt(), Chunk("LIST", Joined({Le32(0), Le32(0)}), 0x7FFFFFF0), SongData()})},
        {"riff-size-ffffffff", wave({CanonicalFmt(), SongData()}, 0xFFFFFFFF)},
        {"data-size-ffffffff", wave({CanonicalFmt(), SongData(kMalformedDataBytes, 0xFFFFFFFF)})},
        {"data-longer-than-file", wave({CanonicalFmt(), SongData(kMalformedDataBytes, 200000)})},
        {"odd-data-size", wave({CanonicalFmt(), SongData(kMalformedDataBytes + 1)})},
        {"data-size-0-riff-8", wave({CanonicalFmt(), SongData(0)}, 8)},
        {"riff-size-beyond-file", wave({CanonicalFmt(), SongData()}, 1000000)},
        {"riff-size-short-of-file", wave({CanonicalFmt(), SongData()}, 40000)},
        {"comment-saying-data", wave({CanonicalFmt(), CommentSayingData(), SongData()})},
        {"comment-saying-data-before-fmt", wave({CommentSayingData(), CanonicalFmt(), SongData()})},
    };
}

}  // namespace voxmelo::testing
