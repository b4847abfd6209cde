#pragma once

#include <vector>

#include "musicdata/precise/precise_analysis.h"

namespace voxmelo::bars {

// Bar starts in seconds from the song's first sample, for the meter that stepsPerBar gives
// (12: three beats of four steps, 16: four beats of four steps). Notes are in time order.

// The bars of the whole song from the singing alone: from the bar that holds the first sung
// onset to the bar that holds the last.
std::vector<double> FindBarStarts(const std::vector<precise::NoteAsSung>& notes, int stepsPerBar);

// The bars of the whole song carried on from tapped bar starts (at least two, in order): the
// taps are moved to the singing's onsets, then the bars before the first and after the last are
// found following the singing's tempo from the tapped one.
std::vector<double> FollowBarStarts(const std::vector<precise::NoteAsSung>& notes,
                                    const std::vector<double>& tapped, int stepsPerBar);

}  // namespace voxmelo::bars
