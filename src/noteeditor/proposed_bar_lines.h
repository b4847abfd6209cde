#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace voxmelo {

// How close two proposed bar lines may come, in seconds: closer, one of them is a slip.
inline constexpr double kProposedLineGap = 0.15;

// The proposed bar lines as the singer edits them: seconds in increasing order, each step of an
// edit a whole new list (the undo stack keeps both sides).

// The line nearest `seconds`, if one lies within `reach`.
std::optional<std::size_t> NearestLine(const std::vector<double>& lines, double seconds,
                                       double reach);
// Line i moved to `seconds`, kept at least kProposedLineGap from its neighbours and within the
// song.
std::vector<double> MovedLine(std::vector<double> lines, std::size_t i, double seconds,
                              double songSeconds);
std::vector<double> WithoutLine(std::vector<double> lines, std::size_t i);
// A line added at `seconds`; nothing when it falls outside the song or too near another line.
std::optional<std::vector<double>> WithLine(std::vector<double> lines, double seconds,
                                            double songSeconds);

}  // namespace voxmelo
