#pragma once

#include <cstdint>
#include <functional>

#include "workfiles/work_files.h"

namespace voxmelo {

class ByteSink;
class ByteSource;

struct ClickTrackInput {
    // Entries 1 onward: tap times in milliseconds since playback started.
    const BeatTable* beats = nullptr;
    // 0 to 100: every click starts 120 samples earlier per unit.
    int clickTiming = 0;
    const ClickSample* click = nullptr;
    // Samples skipped at the start of the song's data.
    std::int64_t startSample = 0;
};

// Where the song's sample data begins and how many bytes its "data" chunk declares.
struct SongData {
    std::uint64_t offset = 0;
    std::uint32_t declaredBytes = 0;
};

// Finds the "data" tag in the song's first 65,536 bytes. Throws InputError without one.
SongData LocateSongData(const ByteSource& song);

// The size of the mix for a song: the header plus one 4-byte frame per song sample. Throws
// InputError when that does not fit a 32-bit RIFF header.
std::uint64_t MixDataBytes(const SongData& data);

// Writes the stereo practice mix: the song on the left, the first 16,384 samples of the click
// sound from every tap on the right. Samples beyond the song file's end are silence.
// progress, when given, receives the share written.
void WriteClickTrack(const ByteSource& song, const SongData& data, const ClickTrackInput& input,
                     ByteSink& out, const std::function<void(double)>& progress = {});

}  // namespace voxmelo
