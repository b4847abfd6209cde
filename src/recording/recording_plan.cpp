/*
 * Checks that a recording plan's tempo, meter, count-in and bar count lie in the ranges a take
 * allows, and converts between beats per bar and the steps a bar is divided into.
 */
#include "recording/recording_plan.h"

#include <cmath>

namespace voxmelo::recording {

std::string PlanFault(const RecordingPlan& plan) {
    // std::isfinite is needed because a NaN tempo fails both range comparisons and would otherwise
    // pass.
    if (!std::isfinite(plan.tempo) || plan.tempo < kSlowestTempo || plan.tempo > kFastestTempo) {
        return "the tempo must be 40 to 200 beats a minute";
    }
    if (plan.beatsPerBar != 3 && plan.beatsPerBar != 4) {
        return "the meter must be 3 or 4 beats a bar";
    }
    if (plan.countInBars < 0 || plan.countInBars > kMostCountInBars) {
        return "the count-in must be 0, 1 or 2 bars";
    }
    if (plan.bars < 1 || plan.bars > kMostBars) {
        return "a take has 1 to 95 bars";
    }
    return {};
}

int BeatsPerBarOfSteps(int stepsPerBar) {
    // Any step count other than 12 gives 4 beats, so 16 and unexpected values alike read as 4/4.
    return stepsPerBar == 12 ? 3 : 4;
}

int StepsPerBarOfBeats(int beatsPerBar) {
    return beatsPerBar == 3 ? 12 : 16;
}

}  // namespace voxmelo::recording
