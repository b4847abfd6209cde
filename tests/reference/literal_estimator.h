#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/pitch_estimator.h"

namespace voxmelo::testing {

// The estimator's formula computed term by term, the reference that the fast estimator must
// match bit for bit.
inline NoteLevels LiteralNoteLevels(const std::vector<std::int16_t>& window, int pass) {
    const int count = static_cast<int>(window.size());
    NoteLevels levels{};
    for (int k = 0; k < kNoteCount; ++k) {
        const double v = kProbeDegreesPerSample[pass == 0 ? 0 : 1][k];
        double c = 0.0;
        double s = 0.0;
        for (int n = 0; n < count; ++n) {
            const double x = window[n];
            c += x * std::cos(n * v * kAngleFactor);
            s += x * std::sin(n * v * kAngleFactor);
        }
        const double cm = c / count;
        const double sm = s / count;
        levels[k] = 10.0 * std::sqrt(cm * cm + sm * sm);
    }
    return levels;
}

}  // namespace voxmelo::testing
