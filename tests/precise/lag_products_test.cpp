#include "analysis/precise/lag_products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace voxmelo::precise {
namespace {

// Every lag's sum against the sum taken exactly, as a share of the frame's power: the
// difference function subtracts it from the power, so that is the error that counts.
TEST(LagProducts, EveryLagIsTheExactSumWithinAMillionthOfThePower) {
    std::mt19937 random(5);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    struct Case {
        const char* name;
        double level;
        double hz;  // 0: noise
    };
    for (const Case& c : {Case{"loud tone", 30000.0, 220.0}, Case{"quiet tone", 3.0, 987.0},
                          Case{"noise", 5000.0, 0.0}, Case{"lowest pitch", 12000.0, 61.5}}) {
        std::vector<float> frame(kFrameSamples);
        for (int n = 0; n < kFrameSamples; ++n) {
            frame[n] =
                c.hz > 0.0
                    ? float(c.level * std::sin(2.0 * std::numbers::pi * c.hz * n / kAnalysisRate))
                    : float(c.level) * gauss(random);
        }
        long double power = 0.0L;
        for (int j = 0; j < kSumSamples; ++j) {
            power += static_cast<long double>(frame[j]) * frame[j];
        }
        const auto sums = SumLagProducts(frame);
        for (int lag = 1; lag <= kProductLags; ++lag) {
            long double exact = 0.0L;
            for (int j = 0; j < kSumSamples; ++j) {
                exact += static_cast<long double>(frame[j]) * frame[j + lag];
            }
            EXPECT_LT(std::fabs(double((sums[lag - 1] - exact) / power)), 1e-6)
                << c.name << ", lag " << lag;
        }
    }
}

}  // namespace
}  // namespace voxmelo::precise
