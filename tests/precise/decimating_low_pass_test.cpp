#include "analysis/precise/decimating_low_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace voxmelo::precise {
namespace {

// The outputs are summed side by side in chunks; every count of outputs, whole chunks or not,
// must give the plain sum of each output taken tap by tap, to the bit.
TEST(DecimatingLowPass, EveryOutputIsThePlainSumOfItsTaps) {
    std::mt19937 random(7);
    std::normal_distribution<float> sample(0.0f, 3000.0f);
    for (const std::size_t count : {0, 1, 3, 4, 5, 255, 256, 257, 600}) {
        DecimatingLowPass filter;
        std::vector<float> input(DecimatingLowPass::kStep * count + DecimatingLowPass::kTaps);
        for (float& x : input) {
            x = sample(random);
        }
        std::vector<float> out(count);
        filter.Filter(input.data(), out);
        for (std::size_t k = 0; k < count; ++k) {
            float sum = 0.0f;
            for (int i = 0; i < DecimatingLowPass::kTaps; ++i) {
                sum += filter.taps()[i] * input[DecimatingLowPass::kStep * k + i];
            }
            EXPECT_EQ(std::memcmp(&sum, &out[k], sizeof sum), 0) << count << " outputs, " << k;
        }
    }
}

TEST(DecimatingLowPass, PassesTheVoiceBandAndStopsWhatAQuarterRateCannotHold) {
    DecimatingLowPass filter;
    double sum = 0.0;
    for (float tap : filter.taps()) {
        sum += tap;
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    // The gain at a frequency, from the taps' own response.
    const auto gain = [&](double hz) {
        double re = 0.0;
        double im = 0.0;
        for (int i = 0; i < DecimatingLowPass::kTaps; ++i) {
            const double phase = 2.0 * std::numbers::pi * hz / 44100.0 * i;
            re += filter.taps()[i] * std::cos(phase);
            im += filter.taps()[i] * std::sin(phase);
        }
        return std::hypot(re, im);
    };
    EXPECT_NEAR(gain(1000.0), 1.0, 0.01);
    EXPECT_NEAR(gain(3000.0), 1.0, 0.02);
    EXPECT_LT(gain(8000.0), 0.01);
}

}  // namespace
}  // namespace voxmelo::precise
