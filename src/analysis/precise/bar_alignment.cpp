/*
 * Moves every bar start by one common offset: the median distance to the nearest note onset within
 * 150 ms of song samples. A bar with no onset in reach adds no distance. The bars are left unmoved
 * unless at least two bars, and at least half of them, found an onset.
 */
#include "analysis/precise/bar_alignment.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/voice_signal.h"

namespace voxmelo::precise {

namespace {

constexpr double kReachSamples = 0.150 * kSongRate;

}  // namespace

std::vector<double> AlignBarsToOnsets(const std::vector<double>& taps,
                                      const std::vector<TimedNote>& notes) {
    std::vector<double> distances;
    for (double start : taps) {
        // The first onset at or after start - reach; notes are in time order.
        const auto first = std::lower_bound(
            notes.begin(), notes.end(), start - kReachSamples,
            [](const TimedNote& note, double at) { return note.firstSample < at; });
        // Just outside the reach, this means that no onset was found.
        double nearest = kReachSamples + 1.0;
        for (auto note = first; note != notes.end() && note->firstSample <= start + kReachSamples;
             ++note) {
            // With a strict comparison, an equally near later onset does not replace an earlier
            // one.
            if (std::abs(note->firstSample - start) < std::abs(nearest)) {
                nearest = note->firstSample - start;
            }
        }
        if (std::abs(nearest) <= kReachSamples) {
            distances.push_back(nearest);
        }
    }
    // For example, 10 taps with 5 distances are shifted, but with 4 they come back unchanged.
    if (distances.size() < 2 || 2 * distances.size() < taps.size()) {
        return taps;
    }
    // For an even count this takes the upper middle value. For example, {-10, 20, 30, 40} gives
    // 30.
    const auto middle = distances.begin() + std::ptrdiff_t(distances.size() / 2);
    std::nth_element(distances.begin(), middle, distances.end());
    std::vector<double> aligned = taps;
    for (double& start : aligned) {
        start += *middle;
    }
    return aligned;
}

}  // namespace voxmelo::precise
