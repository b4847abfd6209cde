#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/music_timing.h"
#include "analysis/probe_frequencies.h"

namespace voxmelo {

inline constexpr int kMaxWindowSamples = kLongWindowSamples;

using NoteLevels = std::array<double, kNoteCount>;

struct PitchEstimate {
    int note = 2;     // 1 to 38
    int clarity = 0;  // 0 to 1000: how far the note stands out among all 38
};

// The strongest level (lowest index on a tie; note 2 when every level is 0) and its share of
// the total, times 1000, truncated.
PitchEstimate PickStrongestNote(const NoteLevels& levels);

// Single-frequency Fourier levels of one analysis window at the 38 probe frequencies. The
// sums run in sample order and the cos/sin values are the libm values of (n * v) * c, so the
// levels are bit-identical to computing the formula term by term.
class PitchEstimator {
  public:
    // windowSamples: N, 1 to kMaxWindowSamples.
    explicit PitchEstimator(int windowSamples);

    int windowSamples() const { return windowSamples_; }

    // Levels of both passes for windows of N samples each, converted to doubles. Cheaper per
    // window than one at a time.
    void MeasureBatch(std::span<const double* const> windows,
                      std::span<std::array<NoteLevels, 2>> levels) const;

    // Levels of both passes for one window of N samples.
    void MeasureLevels(std::span<const std::int16_t> window,
                       std::array<NoteLevels, 2>& levels) const;

    // pass 0 selects the semitone probes, any other value the midway probes.
    PitchEstimate Estimate(std::span<const std::int16_t> window, int pass,
                           NoteLevels* levels = nullptr) const;

  private:
    int windowSamples_;
};

}  // namespace voxmelo
