/*
 * Measures how strongly each of 38 probe notes appears in an analysis window, for two passes, and
 * picks the strongest note. MeasureBatch turns raw cosine and sine sums into levels. MeasureLevels
 * wraps a single 16-bit window for it, and Estimate picks one pass and hands its levels to
 * PickStrongestNote. The estimator holds only the window length, which every window must match.
 */
#include "musicdata/pitch_estimator.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "musicdata/probe_sums.h"

namespace voxmelo {

const std::array<std::array<double, kNoteCount>, 2> kProbeDegreesPerSample = {{
    {0.534, 0.565, 0.600, 0.635, 0.672, 0.712, 0.755, 0.800, 0.847, 0.898, 0.951, 1.008, 1.067,
     1.131, 1.198, 1.269, 1.345, 1.425, 1.510, 1.600, 1.695, 1.796, 1.903, 2.016, 2.136, 2.263,
     2.397, 2.540, 2.691, 2.851, 3.020, 3.200, 3.390, 3.592, 3.805, 4.032, 4.271, 4.525},
    {0.550, 0.582, 0.617, 0.654, 0.692, 0.734, 0.777, 0.823, 0.872, 0.924, 0.979, 1.037, 1.099,
     1.165, 1.234, 1.307, 1.385, 1.468, 1.555, 1.648, 1.746, 1.849, 1.959, 2.076, 2.199, 2.330,
     2.469, 2.615, 2.771, 2.936, 3.110, 3.295, 3.491, 3.699, 3.919, 4.152, 4.398, 4.660},
}};

PitchEstimate PickStrongestNote(const NoteLevels& levels) {
    double best = 0.0;
    double total = 0.0;
    // This note is what comes back when no level is above 0.
    int candidate = 2;
    for (int k = 1; k <= kNoteCount; ++k) {
        const double level = levels[k - 1];
        // The strict comparison keeps the lowest index when levels tie.
        if (level > best) {
            best = level;
            candidate = k;
        }
        total += level;
    }
    PitchEstimate estimate;
    estimate.note = candidate;
    // Example: best 3 out of a total of 12 gives 250. The zero check avoids dividing by zero on
    // silence.
    estimate.clarity = total == 0.0 ? 0 : static_cast<int>(best / total * 1000.0);
    return estimate;
}

PitchEstimator::PitchEstimator(int windowSamples) : windowSamples_(windowSamples) {
    if (windowSamples < 1 || windowSamples > kMaxWindowSamples) {
        throw std::invalid_argument("window length out of range");
    }
}

void PitchEstimator::MeasureBatch(std::span<const double* const> windows,
                                  std::span<std::array<NoteLevels, 2>> levels) const {
    // Two rows per window: row 2w holds the cosine sums and row 2w+1 the sine sums.
    std::vector<double[kProbeLanes]> sums(2 * windows.size());
    AccumulateProbeSums(windows, windowSamples_, sums);
    const double n = windowSamples_;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        // Probes 0 to 37 are pass 0 and 38 to 75 are pass 1. Probe 40, for example, is pass 1,
        // note index 2. The level is 10 times the magnitude of the mean.
        for (int probe = 0; probe < 2 * kNoteCount; ++probe) {
            const double cosineMean = sums[2 * w][probe] / n;
            const double sineMean = sums[2 * w + 1][probe] / n;
            levels[w][probe / kNoteCount][probe % kNoteCount] =
                10.0 * std::sqrt(cosineMean * cosineMean + sineMean * sineMean);
        }
    }
}

void PitchEstimator::MeasureLevels(std::span<const std::int16_t> window,
                                   std::array<NoteLevels, 2>& levels) const {
    if (static_cast<int>(window.size()) != windowSamples_) {
        throw std::invalid_argument("window of the wrong length");
    }
    // The samples are copied to doubles so that one window goes through the same batch path as
    // many.
    const std::vector<double> samples(window.begin(), window.end());
    const double* const windows[] = {samples.data()};
    MeasureBatch(windows, std::span(&levels, 1));
}

PitchEstimate PitchEstimator::Estimate(std::span<const std::int16_t> window, int pass,
                                       NoteLevels* levels) const {
    std::array<NoteLevels, 2> both;
    MeasureLevels(window, both);
    // Any pass other than 0 reads the midway probes.
    const NoteLevels& chosen = both[pass == 0 ? 0 : 1];
    if (levels != nullptr) {
        *levels = chosen;
    }
    return PickStrongestNote(chosen);
}

}  // namespace voxmelo
