#pragma once

#include <cstdint>
#include <functional>

#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "workfiles/sample_data.h"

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

// The size of the mix's sample data: one 4-byte frame per sample the song holds. Throws
// InputError naming the song when that does not fit a 32-bit RIFF header.
std::uint64_t MixDataBytes(const ByteSource& song, const SampleData& data);

// Writes the stereo practice mix: the song on the left, the first 16,384 samples of the click
// sound from every tap on the right.
// progress, when given, receives the share written.
void WriteClickTrack(const ByteSource& song, const SampleData& data, const ClickTrackInput& input,
                     ByteSink& out, const std::function<void(double)>& progress = {});

}  // namespace voxmelo
