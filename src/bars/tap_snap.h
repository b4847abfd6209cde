#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// How far a tap is moved to the singing at most.
inline constexpr double kSnapReachSeconds = 0.150;

// Where the bar of a tap starts in the singing: the strongest note onset within reach of
// barStart (where the tap puts the bar), the nearer the better, and the
// nearer to where the tempo of the bars before (`earlier`, in order) puts the next bar the
// better; barStart itself when no onset is near. Notes are in time order.
double SnapBarStart(const std::vector<precise::NoteAsSung>& notes, double barStart,
                    const std::vector<double>& earlier, double reach = kSnapReachSeconds);

}  // namespace voxmelo::bars
