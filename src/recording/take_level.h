#pragma once

#include <span>

namespace voxmelo::recording {

// The input level of a block, as a meter shows it.
struct TakeLevel {
    double rmsDb = -120;   // dBFS
    double peakDb = -120;  // dBFS
    bool clipped = false;  // a sample at full scale: the input is set too loud
};

TakeLevel LevelOf(std::span<const float> samples);

}  // namespace voxmelo::recording
