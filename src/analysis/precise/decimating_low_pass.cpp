#include "analysis/precise/decimating_low_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/precise/voice_signal.h"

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

void DecimatingLowPass::SplitPhases(const float* input, std::size_t count) {
    // The last output's last tap starts a row of its own.
    const std::size_t lastRow = count - 1 + (kTaps - 1) / kStep;
    for (std::size_t m = 0; m < lastRow; ++m) {
        for (int p = 0; p < kStep; ++p) {
            phases_[p][m] = input[kStep * m + p];
        }
    }
    phases_[0][lastRow] = input[kStep * lastRow];
}

void DecimatingLowPass::Filter(const float* input, std::span<float> out) {
    static_assert(kStep == 4 && kTaps % kStep == 1, "rows of four taps, and the last tap alone");
    constexpr int kRows = kTaps / kStep;
    for (std::size_t k = 0; k < out.size(); k += kChunk) {
        const std::span<float> sums = out.subspan(k, std::min(kChunk, out.size() - k));
        SplitPhases(input + kStep * k, sums.size());
        // Over all outputs of the chunk, kStep taps at a time: the sums do not wait on one
        // another, so they run side by side in vector registers, each still taken in the
        // order of the taps.
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int r = 0; r < kRows; ++r) {
            const float* tap = taps_.data() + kStep * r;
            const float* x0 = phases_[0].data() + r;
            const float* x1 = phases_[1].data() + r;
            const float* x2 = phases_[2].data() + r;
            const float* x3 = phases_[3].data() + r;
            for (std::size_t j = 0; j < sums.size(); ++j) {
                sums[j] =
                    sums[j] + tap[0] * x0[j] + tap[1] * x1[j] + tap[2] * x2[j] + tap[3] * x3[j];
            }
        }
        const float lastTap = taps_[kTaps - 1];
        const float* x0 = phases_[0].data() + kRows;
        for (std::size_t j = 0; j < sums.size(); ++j) {
            sums[j] += lastTap * x0[j];
        }
    }
}

}  // namespace voxmelo::precise
