#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "musicfiles/count_file.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// The bars that the notes of voice1.bin sit on, in samples of the song; a bar lasts until the
// next starts. Every output that puts the music data on the song's time line (the notes lane,
// the song view, the notes practice file, the MIDI files) takes its bars from here, so that
// they all play the notes where the creation heard them.
struct BarPlacement {
    std::vector<double> barStarts;
    bool recorded = false;  // from the creation's record rather than from the taps
};

// Where the classic analysis' notes sound: each tap less the click timing's shift. The analysis
// reads a bar from 100 ms before its tap (ComputeTapPositions), but it keeps each step's
// clearest window, so a note it writes on a step was sung about 100 ms after that step of its
// own grid: the lead is its calibration for taps on the beat, not a lateness of the taps. The
// practice mix clicks there too. In samples of the song.
double ClassicBarStart(std::int64_t tapMs, int clickTiming);
std::vector<double> ClassicBarStarts(const BeatTable& beats, int clickTiming);

// The creation's record (placedBarsPath) when it was made with exactly these count.bin and
// voice1.bin bytes; otherwise ClassicBarStarts, which is where classic creations and music
// data from anywhere else place them. No taps, no bars. Throws InputError naming the
// record when it is damaged or holds another number of bars than count.bin has taps,
// FileError when it cannot be read.
BarPlacement PlacedBarStarts(const WorkPaths& paths, const BeatTable& beats,
                             std::span<const std::uint8_t> noteBytes, int clickTiming);

// The same for the files on disk: count.bin, voice1.bin and settei.bin's click timing.
BarPlacement LoadPlacedBarStarts(const WorkPaths& paths);

// The record of a creation that placed the bars of beats at barStarts and wrote noteBytes.
std::vector<std::uint8_t> PlacedBarsRecord(const BeatTable& beats,
                                           std::span<const std::uint8_t> noteBytes,
                                           const std::vector<double>& barStarts);

}  // namespace voxmelo
