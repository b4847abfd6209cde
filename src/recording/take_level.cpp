#include "recording/take_level.h"

#include <algorithm>
#include <cmath>

namespace voxmelo::recording {

namespace {

double Decibels(double amplitude) {
    return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120;
}

// A 16-bit device clips at 32767/32768: anything this near full scale has.
constexpr double kClipLevel = 0.999;

}  // namespace

TakeLevel LevelOf(std::span<const float> samples) {
    if (samples.empty()) {
        return {};
    }
    double sum = 0;
    double peak = 0;
    for (float sample : samples) {
        sum += double(sample) * sample;
        peak = std::max(peak, double(std::fabs(sample)));
    }
    return {Decibels(std::sqrt(sum / double(samples.size()))), Decibels(peak), peak >= kClipLevel};
}

}  // namespace voxmelo::recording
