#pragma once

#include <string>

namespace voxmelo {

// "m:ss.s": minutes, seconds and tenths, the tenths cut (not rounded), so that a time reads
// "1:00.0" only once a whole minute has played. Negative times read as 0.
std::string PlayTimeText(double seconds);

// "m:ss.s / m:ss.s": what has played of what there is.
std::string PlayReadout(double played, double total);

}  // namespace voxmelo
