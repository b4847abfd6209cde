#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// How well sung onsets sit on the steps of bars (log-likelihood ratio against onsets anywhere):
// an onset on a bar's first step earns most, on a beat less, between beats little. starts: bar
// starts in seconds, in order, at least two (the last bar is as long as the one before it);
// beats: how the bar divides (4 or 2 in 16 steps, 3 or 2 in 12). Notes in time order.
double MetricFit(const std::vector<precise::NoteAsSung>& notes, const std::vector<double>& starts,
                 int stepsPerBar, int beats);

// The ways a bar of stepsPerBar steps may divide into beats.
std::vector<int> BeatDivisions(int stepsPerBar);

}  // namespace voxmelo::bars
