// The display's song check and the "data" search that it, the mix writer and the merge share.
#include <cstring>
#include <optional>

#include "fuzz_support.h"
#include "musicdata/click_track.h"
#include "songview/song_check.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/wav_layout.h"

using namespace voxmelo;

namespace {

// The first tag whose own four bytes and `trailing` more lie inside the head, found the slow way.
std::optional<std::size_t> NaiveDataTag(const FileHead& head, std::size_t trailing) {
    for (std::size_t i = 0; i + 4 + trailing <= head.bytes.size() && i + 4 <= head.filled; ++i) {
        if (std::memcmp(head.bytes.data() + i, "data", 4) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource source(std::span(data, size));
    const FileHead head = ReadFileHead(source);
    FUZZ_CHECK(head.filled == std::min(size, kHeadSearchBytes));
    FUZZ_CHECK(std::memcmp(head.bytes.data(), data, head.filled) == 0);
    FUZZ_CHECK(std::all_of(head.bytes.begin() + static_cast<std::ptrdiff_t>(head.filled),
                           head.bytes.end(), [](std::uint8_t b) { return b == 0; }));

    for (std::size_t trailing : {0, 4}) {
        FUZZ_CHECK(FindDataTag(head.bytes, trailing) == NaiveDataTag(head, trailing));
    }

    const SongCheck check = CheckSong(head);
    const std::uint64_t length = std::uint64_t{ReadLe32(head.bytes.data() + 4)} + 8;
    FUZZ_CHECK(check.length == std::min<std::uint64_t>(length, UINT32_MAX));
    const bool accepted = check.verdict == SongCheck::Verdict::kAccepted;
    FUZZ_CHECK((std::strlen(SongCheckMessage(check.verdict)) == 0) == accepted);
    if (length < kMinimumSongLength) {
        FUZZ_CHECK(check.verdict == SongCheck::Verdict::kTooShort);
    }
    if (accepted) {
        const auto tag = NaiveDataTag(head, 0);
        FUZZ_CHECK(check.dataOffset.has_value() == tag.has_value());
        FUZZ_CHECK(!tag || *check.dataOffset == *tag + 8);
    } else {
        FUZZ_CHECK(!check.dataOffset);
    }

    // The mix writer's view of the same file: where the samples start and how many it declares.
    try {
        const SongData song = LocateSongData(source);
        const auto tag = NaiveDataTag(head, 0);
        FUZZ_CHECK(tag && song.offset == *tag + 8);
        std::uint8_t declared[4] = {};
        source.ReadAt(*tag + 4, declared);
        FUZZ_CHECK(song.declaredBytes == ReadLe32(declared));
        try {
            FUZZ_CHECK(MixDataBytes(song) == 2 * std::uint64_t{song.declaredBytes});
            FUZZ_CHECK(MixDataBytes(song) <= kMaxStereoDataBytes);
        } catch (const InputError&) {
            FUZZ_CHECK(2 * std::uint64_t{song.declaredBytes} > kMaxStereoDataBytes);
        }
    } catch (const InputError&) {
        FUZZ_CHECK(!NaiveDataTag(head, 0));
    }
    return 0;
}
