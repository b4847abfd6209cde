#include "analysis/precise/lag_products.h"

namespace voxmelo::precise {

namespace {

// Products are summed as floats over this many samples, then in double: far nearer the exact
// sums than one float sum over the frame, while the float sums run four lags to a vector
// register.
constexpr int kBlock = 16;
constexpr int kRow = 4;  // samples a pass over the lags
static_assert(kSumSamples % kBlock == 0 && kBlock % kRow == 0);
static_assert(kSumSamples + kProductLags <= kFrameSamples);

}  // namespace

std::array<double, kProductLags> SumLagProducts(std::span<const float> frame) {
    std::array<double, kProductLags> sums{};
    for (int block = 0; block < kSumSamples; block += kBlock) {
        std::array<float, kProductLags> part{};
        for (int j = block; j < block + kBlock; j += kRow) {
            const float a0 = frame[j];
            const float a1 = frame[j + 1];
            const float a2 = frame[j + 2];
            const float a3 = frame[j + 3];
            const float* x = frame.data() + j + 1;
            for (int i = 0; i < kProductLags; ++i) {
                part[i] = part[i] + a0 * x[i] + a1 * x[i + 1] + a2 * x[i + 2] + a3 * x[i + 3];
            }
        }
        for (int i = 0; i < kProductLags; ++i) {
            sums[i] += part[i];
        }
    }
    return sums;
}

}  // namespace voxmelo::precise
