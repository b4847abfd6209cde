/*
 * Scales each float sample by 32768, adds triangular noise from the difference of two xorshift
 * draws, then rounds and clamps to the 16-bit range; the noise state carries on across calls.
 */
#include "songimport/tpdf_dither.h"

#include <algorithm>
#include <cmath>

namespace voxmelo {

double TpdfDither::Uniform() {
    // xorshift64*: fast and plenty random for dither.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

void TpdfDither::Convert(std::span<const float> input, std::span<std::int16_t> output) {
    for (std::size_t n = 0; n < input.size(); ++n) {
        double value = static_cast<double>(input[n]) * 32768.0;
        if (enabled_) {
            value += Uniform() - Uniform();
        }
        // 1.0 scales to 32768 and clamps to 32767.
        output[n] = static_cast<std::int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
    }
}

}  // namespace voxmelo
