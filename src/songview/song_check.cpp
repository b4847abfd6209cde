/*
 * Sorts a song file into too short, wrong format or accepted from its header. It records the
 * stated length and, for an accepted song, where its sample data begins. SongCheckMessage gives
 * the text for a verdict, and the empty string for an accepted song.
 */
#include "songview/song_check.h"

#include <algorithm>
#include <cstdint>

#include "res/strings.h"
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
    // The length is clamped rather than wrapped, so an oversized length still reports as the
    // largest 32-bit value.
    check.length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, UINT32_MAX));
    if (length < kMinimumSongLength) {
        check.verdict = SongCheck::Verdict::kTooShort;
        return check;
    }
    // The bytes checked sit at the canonical WAV header's positions: channel count, the low two
    // bytes of the sample rate, and bits per sample. Only one byte of each 16-bit field is
    // compared.
    if (h[22] != 1 || h[24] != 0x44 || h[25] != 0xAC || h[34] != 16) {
        check.verdict = SongCheck::Verdict::kWrongFormat;
        return check;
    }
    check.verdict = SongCheck::Verdict::kAccepted;
    // dataOffset keeps its default when no sample data is found or its offset needs more than 32
    // bits.
    if (const auto data = FindSampleData(file); data && data->offset <= UINT32_MAX) {
        check.dataOffset = static_cast<std::uint32_t>(data->offset);
    }
    return check;
}

const char* SongCheckMessage(SongCheck::Verdict verdict) {
    switch (verdict) {
        case SongCheck::Verdict::kTooShort:
            return strings::kSongTooShort;
        case SongCheck::Verdict::kWrongFormat:
            return strings::kSongWrongFormat;
        case SongCheck::Verdict::kAccepted:
            break;
    }
    return "";
}

}  // namespace voxmelo
