#include "bars/follow_from_line.h"

#include <algorithm>
#include <cmath>

#include "bars/bar_tracker.h"

namespace voxmelo::bars {

std::vector<double> FollowFromLine(const std::vector<precise::NoteAsSung>& notes,
                                   const std::vector<double>& lines, std::size_t from,
                                   int stepsPerBar) {
    if (from == 0 || from >= lines.size() || notes.empty()) {
        return lines;
    }
    const std::vector<double> kept(lines.begin(), lines.begin() + std::ptrdiff_t(from) + 1);
    const std::vector<double> followed = FollowBarStarts(notes, kept, stepsPerBar);
    // The followed bars go on from where the follower put line `from` (it may have moved it a
    // little onto an onset): those after it come after the singer's line.
    const auto nearest = std::min_element(
        followed.begin(), followed.end(),
        [&](double a, double b) { return std::abs(a - kept.back()) < std::abs(b - kept.back()); });
    std::vector<double> result = kept;
    const double bar = kept.back() - kept[kept.size() - 2];
    for (auto it = nearest + 1; it < followed.end(); ++it) {
        // Closer than half a bar to the line before, a followed bar is that bar again.
        if (*it - result.back() >= 0.5 * bar) {
            result.push_back(*it);
        }
    }
    return result;
}

}  // namespace voxmelo::bars
