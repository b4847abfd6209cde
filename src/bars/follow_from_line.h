#pragma once

#include <cstddef>
#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// Bar starts (seconds, in order) kept as they are up to and including line `from`, and the
// bars after it followed anew from the singing (FollowBarStarts with the kept lines as the
// taps): the singer put one line in its place, the rest follow from there. The lines as they
// are when `from` is the first or past the last (the tempo needs a bar before it), or when
// nothing is sung after it. Notes are in time order.
std::vector<double> FollowFromLine(const std::vector<precise::NoteAsSung>& notes,
                                   const std::vector<double>& lines, std::size_t from,
                                   int stepsPerBar);

}  // namespace voxmelo::bars
