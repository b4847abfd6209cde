#pragma once

#include <cstdint>
#include <vector>

#include "analysis/create_music.h"
#include "musicfiles/count_file.h"

namespace voxmelo::bars {

// Where the analysis starts the bar of a tap value (count.bin, ms): the tap less the 100 ms of
// lead and the click timing's shift, in seconds from the song's first sample. This is
// ComputeTapPositions in seconds.
double BarStartOfTap(std::int32_t tapMs, int clickTiming);

// The tap value whose bar the analysis starts at barStart (seconds): the inverse of
// BarStartOfTap to within half a millisecond. The precise analysis finds the notes against the
// bars where the taps put them, so this is the tap it places at barStart.
std::int32_t TapForBarStart(double barStart, int clickTiming);

// The tap value on whose bar `analysis` writes the notes sung from barStart (seconds): the
// precise and learned analyses as TapForBarStart; the classic analysis hears a note about 100 ms
// after its step, so its tap is barStart plus the click timing's shift (ClassicBarStart's inverse).
std::int32_t TapForNotesFrom(double barStart, int clickTiming, Analysis analysis);
// TapForNotesFrom's inverse: where `analysis` starts the notes of the bar of tapMs (seconds).
double NotesFromOfTap(std::int32_t tapMs, int clickTiming, Analysis analysis);

// The bar starts of the taps of a beat table, in order.
std::vector<double> BarStartsOfBeats(const BeatTable& beats, int clickTiming);

// A beat table whose taps the analysis places at barStarts: entry 0 (the capture's start) kept
// from `previous`, at most kBeatEntries - 1 taps; bar starts before the song's first sample are
// left out.
BeatTable BeatsForBarStarts(const std::vector<double>& barStarts, int clickTiming,
                            const BeatTable& previous);

}  // namespace voxmelo::bars
