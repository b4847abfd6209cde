#include "bars/metric_fit.h"

#include <algorithm>
#include <cmath>

namespace voxmelo::bars {

namespace {

// How likely a step of each level holds an onset (bar start, beat, half beat, other step), and
// how likely an onset falls anywhere at all.
constexpr double kLevelChances[] = {0.85, 0.6, 0.25, 0.07};
constexpr double kStrayChance = 0.03;
// A sung onset wanders this far either side of its step.
constexpr double kWobbleSeconds = 0.03;

double OnStepScore(int step, int stepsPerBar, int beats) {
    const int stepsPerBeat = stepsPerBar / beats;
    const int half = stepsPerBeat == 6 ? 2 : stepsPerBeat / 2;
    const int level = step == 0 ? 0 : step % stepsPerBeat == 0 ? 1 : step % half == 0 ? 2 : 3;
    const double chance = kLevelChances[level];
    return std::log(chance / kStrayChance) - std::log(1.0 - chance);
}

}  // namespace

std::vector<int> BeatDivisions(int stepsPerBar) {
    return stepsPerBar == 12 ? std::vector<int>{3, 2} : std::vector<int>{4, 2};
}

double MetricFit(const std::vector<precise::NoteAsSung>& notes, const std::vector<double>& starts,
                 int stepsPerBar, int beats) {
    const std::size_t n = starts.size();
    const double lastBar = starts[n - 1] - starts[n - 2];
    double fit = 0.0;
    std::size_t bar = 0;
    for (const precise::NoteAsSung& note : notes) {
        const double at = note.onsetSeconds;
        if (at < starts.front() - 0.5 * kWobbleSeconds) {
            continue;
        }
        while (bar + 1 < n && starts[bar + 1] <= at + 0.5 * kWobbleSeconds) {
            ++bar;
        }
        const double from = starts[bar];
        const double length = bar + 1 < n ? starts[bar + 1] - from : lastBar;
        if (at >= from + length) {
            break;
        }
        const double stepSeconds = length / stepsPerBar;
        const double steps = (at - from) / stepSeconds;
        const int step = int(std::lround(steps));
        const double d = (steps - step) * stepSeconds / kWobbleSeconds;
        fit += std::exp(-0.5 * d * d) * OnStepScore(step % stepsPerBar, stepsPerBar, beats);
    }
    return fit;
}

}  // namespace voxmelo::bars
