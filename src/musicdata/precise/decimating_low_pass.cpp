#include "musicdata/precise/decimating_low_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "musicdata/precise/voice_signal.h"

namespace voxmelo::precise {

namespace {

// A windowed-sinc low-pass at 4.8 kHz, unity gain at DC.
std::array<float, DecimatingLowPass::kTaps> LowPassTaps() {
    constexpr int kTaps = DecimatingLowPass::kTaps;
    std::array<double, kTaps> taps{};
    const double cutoff = 4800.0 / kSongRate;
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        const int n = i - DecimatingLowPass::kHalfTaps;
        const double sinc =
            n == 0 ? 2.0 * cutoff
                   : std::sin(2.0 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double window = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / (kTaps - 1));
        taps[i] = sinc * window;
        sum += taps[i];
    }
    std::array<float, kTaps> out{};
    for (int i = 0; i < kTaps; ++i) {
        out[i] = static_cast<float>(taps[i] / sum);
    }
    return out;
}

}  // namespace

DecimatingLowPass::DecimatingLowPass() : taps_(LowPassTaps()) {}

void DecimatingLowPass::Filter(const float* input, std::span<float> out) {
    std::size_t k = 0;
    // A group of outputs at once, one partial sum each: the sums are independent, so they
    // run side by side in vector registers instead of waiting on one another.
    for (; k + kGroup <= out.size(); k += kGroup) {
        const float* x = input + kStep * k;
        for (int n = 0; n < kStep * (kGroup - 1) + kTaps; ++n) {
            phases_[n % kStep][n / kStep] = x[n];
        }
        std::array<float, kGroup> sums{};
        for (int i = 0; i < kTaps; ++i) {
            const float tap = taps_[i];
            const float* phase = phases_[i % kStep].data() + i / kStep;
            for (int j = 0; j < kGroup; ++j) {
                sums[j] += tap * phase[j];
            }
        }
        std::copy(sums.begin(), sums.end(), out.begin() + std::ptrdiff_t(k));
    }
    for (; k < out.size(); ++k) {
        const float* x = input + kStep * k;
        float sum = 0.0f;
        for (int i = 0; i < kTaps; ++i) {
            sum += taps_[i] * x[i];
        }
        out[k] = sum;
    }
}

}  // namespace voxmelo::precise
