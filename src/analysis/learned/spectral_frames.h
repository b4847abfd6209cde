#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace voxmelo::learned {

// The voice's spectrum frame by frame on a mel scale: a 512-sample Hann window (46 ms at the
// analysis rate) centred on each frame's instant, its power summed into triangular bands from
// 60 Hz to 5 kHz, in bels (the log10 of the power; 0 is about a full-scale sine).
inline constexpr int kMelBands = 40;
inline constexpr int kWindowSamples = 512;

class MelSpectrum {
  public:
    MelSpectrum();

    // window: kWindowSamples analysis samples, the frame's instant at kWindowSamples / 2.
    void Analyse(std::span<const float> window, std::span<float, kMelBands> bands);

  private:
    std::vector<float> hann_;
    std::vector<float> cosines_;
    std::vector<float> sines_;
    std::vector<float> real_;
    std::vector<float> imaginary_;
    std::vector<float> power_;
    // Band b takes power_[k] * weights_[b][k - firstBin_[b]] for its bins.
    std::array<std::size_t, kMelBands> firstBin_{};
    std::array<std::vector<float>, kMelBands> weights_;
};

}  // namespace voxmelo::learned
