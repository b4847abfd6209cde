#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "musicdata/music_timing.h"

namespace voxmelo {

// The 38 probed notes, index 1 (C2) to 38 (C#5); index 34 is A4 = 440 Hz.
inline constexpr int kNoteCount = 38;
// Degrees to radians with pi taken as 3.14159; the literal, not 3.14159 / 180 computed.
inline constexpr double kAngleFactor = 0.01745327777777778;
inline constexpr int kMaxWindowSamples = kLongWindowSamples;

// Probe frequency of each note in degrees of phase per sample: pass 0 the semitones, pass 1
// the points midway to the next semitone up.
extern const std::array<std::array<double, kNoteCount>, 2> kProbeDegreesPerSample;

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
