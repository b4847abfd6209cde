// The display's song check and the sample-data search that it, the mix writer and the merge
// share.
#include <cstring>
#include <optional>

#include "analysis/click_track.h"
#include "fuzz_support.h"
#include "musicfiles/song_check.h"
#include "res/song_check_texts.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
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

    const SongCheck check = CheckSong(source);
    const std::uint64_t length = std::uint64_t{ReadLe32(head.bytes.data() + 4)} + 8;
    FUZZ_CHECK(check.length == std::min<std::uint64_t>(length, UINT32_MAX));
    const bool accepted = check.verdict == SongCheck::Verdict::kAccepted;
    FUZZ_CHECK(SongCheckMessage(check, SongFront::kCommandLine, CommandLineTranslator()).empty() ==
               accepted);
    if (length < kMinimumSongLength) {
        FUZZ_CHECK(check.verdict == SongCheck::Verdict::kTooShort);
    }
    const auto samples = fuzz::FindSamplesSlowly(std::span(data, size));
    if (accepted) {
        FUZZ_CHECK(check.dataOffset.has_value() == samples.has_value());
        FUZZ_CHECK(!samples || *check.dataOffset == samples->offset);
    } else {
        FUZZ_CHECK(!check.dataOffset);
    }

    // The mix writer's view of the same file: where the samples start and how many it holds.
    try {
        const SampleData song = LocateSampleData(source);
        FUZZ_CHECK(samples && song.offset == samples->offset);
        FUZZ_CHECK(song.declaredBytes == samples->declared);
        FUZZ_CHECK(song.bytes == samples->bytes);
        FUZZ_CHECK(song.offset + song.bytes <= std::max<std::uint64_t>(size, song.offset));
        FUZZ_CHECK(MixDataBytes(source, song) == 2 * song.bytes);
    } catch (const InputError&) {
        FUZZ_CHECK(!samples);
    }
    return 0;
}
