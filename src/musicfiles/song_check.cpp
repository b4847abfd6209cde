/*
 * Judges a song file from its header alone. The RIFF size gives the length, and fixed offsets of a
 * canonical header give the format. Only an accepted song is searched for its sample data.
 * SongRefused carries the whole check so that a front end can word the refusal itself.
 */
#include "musicfiles/song_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "workfiles/little_endian.h"
#include "workfiles/sample_data.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

SongCheck CheckSong(const ByteSource& file) {
    const FileHead head = ReadFileHead(file);
    SongCheck check;
    const std::uint8_t* h = head.bytes.data();
    // Counted without wrapping: a recorder that never finished its header leaves 0xFFFFFFFF,
    // which is no short file.
    const std::uint64_t length = std::uint64_t{ReadLe32(h + 4)} + 8;
    // A stated size of 0xFFFFFFFF sums to 4294967303 and is stored as 0xFFFFFFFF.
    check.length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, UINT32_MAX));
    // Read before any verdict, so a refused song still reports its format.
    if (std::memcmp(h + 12, "fmt ", 4) == 0) {
        check.format =
            SongFormat{ReadLe16(h + 20), ReadLe16(h + 22), ReadLe32(h + 24), ReadLe16(h + 34)};
    }
    if (length < kMinimumSongLength) {
        check.verdict = SongCheck::Verdict::kTooShort;
        return check;
    }
    // Single bytes at canonical offsets: the low byte of the channel count, the two low bytes of
    // the sample rate, and the bits per sample.
    if (h[22] != 1 || h[24] != 0x44 || h[25] != 0xAC || h[34] != 16) {
        check.verdict = SongCheck::Verdict::kWrongFormat;
        return check;
    }
    check.verdict = SongCheck::Verdict::kAccepted;
    if (const auto data = FindSampleData(file); data && data->offset <= UINT32_MAX) {
        check.dataOffset = static_cast<std::uint32_t>(data->offset);
    }
    return check;
}

namespace {

// For logs and for front ends without a text of their own.
std::string VerdictName(SongCheck::Verdict verdict) {
    switch (verdict) {
        case SongCheck::Verdict::kTooShort:
            return "too short";
        case SongCheck::Verdict::kWrongFormat:
            return "not 44.1 kHz 16-bit mono PCM";
        case SongCheck::Verdict::kAccepted:
            break;
    }
    return "accepted";
}

}  // namespace

SongRefused::SongRefused(std::string path, const SongCheck& check)
    : InputError(std::move(path), VerdictName(check.verdict)), check_(check) {}

}  // namespace voxmelo
