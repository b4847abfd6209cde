#pragma once

#include <vector>

namespace voxmelo::bars {

// Whole-grid corrections of bar starts (seconds, in order): each keeps the lines where the
// singing put them and moves or thins them all at once.

// Every bar start moved `beats` beats later (earlier when negative), a beat being its bar's
// length over beatsPerBar (the last bar's length is the one before it).
std::vector<double> ShiftBars(const std::vector<double>& starts, int beatsPerBar, int beats);

// Bars twice as long: every other bar start, from the first.
std::vector<double> DoubleBars(const std::vector<double>& starts);

// Bars half as long: a bar start in the middle of every bar, and after the last one at the
// middle of a bar as long as the one before it.
std::vector<double> HalveBars(const std::vector<double>& starts);

}  // namespace voxmelo::bars
