/*
 * Edits the sorted list of proposed bar-line times by value: each function takes its own copy of
 * the list and returns the changed one. WithLine uses NearestLine to refuse a line within
 * kProposedLineGap of another.
 */
#include "noteeditor/proposed_bar_lines.h"

#include <algorithm>
#include <cmath>

namespace voxmelo {

std::optional<std::size_t> NearestLine(const std::vector<double>& lines, double seconds,
                                       double reach) {
    std::optional<std::size_t> nearest;
    double best = reach;
    const auto after = std::lower_bound(lines.begin(), lines.end(), seconds);
    // Only the line just before the insertion point and the one at or after it can be nearest; at
    // the start both are the same. Ties go to the later line, so with lines {1, 2} and seconds 1.5
    // the answer is index 1.
    for (auto it : {after - (after != lines.begin() ? 1 : 0), after}) {
        if (it != lines.end() && std::abs(*it - seconds) <= best) {
            best = std::abs(*it - seconds);
            nearest = std::size_t(it - lines.begin());
        }
    }
    return nearest;
}

std::vector<double> MovedLine(std::vector<double> lines, std::size_t i, double seconds,
                              double songSeconds) {
    const double low = i > 0 ? lines[i - 1] + kProposedLineGap : 0.0;
    const double high = i + 1 < lines.size() ? lines[i + 1] - kProposedLineGap : songSeconds;
    // When the neighbours are closer than twice the gap, no position fits and the line stays where
    // it was.
    if (low <= high) {
        lines[i] = std::clamp(seconds, low, high);
    }
    return lines;
}

std::vector<double> WithoutLine(std::vector<double> lines, std::size_t i) {
    lines.erase(lines.begin() + std::ptrdiff_t(i));
    return lines;
}

std::optional<std::vector<double>> WithLine(std::vector<double> lines, double seconds,
                                            double songSeconds) {
    if (seconds < 0.0 || seconds > songSeconds || NearestLine(lines, seconds, kProposedLineGap)) {
        return std::nullopt;
    }
    lines.insert(std::lower_bound(lines.begin(), lines.end(), seconds), seconds);
    return lines;
}

}  // namespace voxmelo
