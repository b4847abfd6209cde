#pragma once

#include <vector>

#include "analysis/precise/step_placement.h"

namespace voxmelo::precise {

// The bar starts (ComputeTapPositions) moved by the song's common tap latency: the median
// distance from each bar start to the nearest note onset within 150 ms, when at least half the
// bars have one. Taps made late or early by a steady amount then still put each note on its
// step; a bar whose downbeat is a rest or off the beat does not move the others.
std::vector<double> AlignBarsToOnsets(const std::vector<double>& taps,
                                      const std::vector<TimedNote>& notes);

}  // namespace voxmelo::precise
