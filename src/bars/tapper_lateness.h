#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// The span searched for a tapper's lateness: a little early to a good deal late.
inline constexpr double kEarliestTapSeconds = -0.1;
inline constexpr double kLatestTapSeconds = 0.4;

// How long after the sung bar starts a round of taps came (seconds, kEarliestTapSeconds to
// kLatestTapSeconds), from all the taps at once: the lateness that puts the most taps on sung
// onsets that mark a bar, and the phrases' entries on the places of the bar where phrases come
// in. taps: the tap times in seconds (count.bin's values in ms / 1000), at least two, in order;
// notes in time order. With no singing at all, 0: the taps stand as they came.
double TapperLateness(const std::vector<precise::NoteAsSung>& notes,
                      const std::vector<double>& taps, int stepsPerBar);

// The tap times in seconds of tap values (ms).
std::vector<double> TapTimes(const std::vector<std::int32_t>& tapsMs);

// The bar starts of taps that came `lateness` late, each moved onto the onset of the bar it
// marks when one is near (less than a beat away, never more than a few jitters), in line with
// the bars around it; a tap with none near keeps the lateness.
std::vector<double> SnappedBarStarts(const std::vector<precise::NoteAsSung>& notes,
                                     const std::vector<double>& taps, double lateness,
                                     int stepsPerBar);

}  // namespace voxmelo::bars
