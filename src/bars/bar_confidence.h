#pragma once

#include <utility>
#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// How well bar starts stand on the singing: against the same bars a beat earlier and a beat
// later, what the onsets at the bar starts and the places of the phrase entries say.
struct BarsJudgement {
    double margin = 0.0;  // per bar: how much better the bars fit than either shifted grid
    bool sure = false;
    // Stretches (seconds, from a bar start to a later one's) where a shifted grid fits as well.
    std::vector<std::pair<double, double>> uncertain;
};

// bars: bar starts in order; notes in time order.
BarsJudgement JudgeBars(const std::vector<precise::NoteAsSung>& notes,
                        const std::vector<double>& bars, int stepsPerBar);

}  // namespace voxmelo::bars
