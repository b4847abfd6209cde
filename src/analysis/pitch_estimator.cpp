/*
 * Measures 16-bit voice windows at the probe frequencies of both passes and picks the strongest
 * note. AccumulateProbeSums fills a cosine row and a sine row for each window. MeasureBatch turns
 * each row pair into 10 times the magnitude of the mean. MeasureLevels and Estimate wrap a single
 * window around that batch path.
 */
#include "analysis/pitch_estimator.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "analysis/probe_sums.h"

namespace voxmelo {

PitchEstimate PickStrongestNote(const NoteLevels& levels) {
    double best = 0.0;
    double total = 0.0;
    // This stays at note 2 when no level is above 0.
    int candidate = 2;
    for (int k = 1; k <= kNoteCount; ++k) {
        const double level = levels[k - 1];
        // Because the comparison is strict, ties keep the lowest index.
        if (level > best) {
            best = level;
            candidate = k;
        }
        total += level;
    }
    PitchEstimate estimate;
    estimate.note = candidate;
    // For example, a best of 3 in a total of 12 gives 250.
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
    // Window w owns row 2w for its cosine sums and row 2w + 1 for its sine sums. Only the first 2
    // * kNoteCount lanes are read.
    std::vector<double[kProbeLanes]> sums(2 * windows.size());
    AccumulateProbeSums(windows, windowSamples_, sums);
    const double n = windowSamples_;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        for (int probe = 0; probe < 2 * kNoteCount; ++probe) {
            const double cosineMean = sums[2 * w][probe] / n;
            const double sineMean = sums[2 * w + 1][probe] / n;
            // The probe index splits into pass and note. For example, probe kNoteCount + 3 goes to
            // pass 1 at note index 3. Means of 3 and 4 give 10 * 5 = 50.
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
    // The samples are converted to doubles so that one window goes through the same batch path.
    const std::vector<double> samples(window.begin(), window.end());
    const double* const windows[] = {samples.data()};
    MeasureBatch(windows, std::span(&levels, 1));
}

PitchEstimate PitchEstimator::Estimate(std::span<const std::int16_t> window, int pass,
                                       NoteLevels* levels) const {
    std::array<NoteLevels, 2> both;
    MeasureLevels(window, both);
    const NoteLevels& chosen = both[pass == 0 ? 0 : 1];
    if (levels != nullptr) {
        *levels = chosen;
    }
    return PickStrongestNote(chosen);
}

}  // namespace voxmelo
