#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "bars/meter_choice.h"

namespace voxmelo::bars {

// Bar starts in seconds from the song's first sample, for the meter that stepsPerBar gives
// (12: three beats of four steps, 16: four beats of four steps). Notes are in time order.

// The bars of the whole song from the singing alone: from the bar that holds the first sung
// onset to the bar that holds the last. beatSeconds, when not 0, is the song's beat as the
// singer knows it: bars near its length are much preferred.
std::vector<double> FindBarStarts(const std::vector<precise::NoteAsSung>& notes, int stepsPerBar,
                                  double beatSeconds = 0.0);

// The readings FindBarStarts chooses from (ChooseHypothesis): bars found with each meter the
// steps allow, their beats grouped into bars of each meter from each beat.
std::vector<BarHypothesis> FindBarHypotheses(const std::vector<precise::NoteAsSung>& notes,
                                             int stepsPerBar, double beatSeconds = 0.0);

// The bars of the whole song carried on from tap times (seconds, at least two, in order) that
// came an unknown time after the bar starts: the taps are moved to the bar starts they mark
// (TapperLateness, SnappedBarStarts), then the bars before the first and after the last are
// found following the singing's tempo from the tapped one.
std::vector<double> FollowBarStarts(const std::vector<precise::NoteAsSung>& notes,
                                    const std::vector<double>& tapped, int stepsPerBar);

}  // namespace voxmelo::bars
