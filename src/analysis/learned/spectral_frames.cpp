/*
 * Computes log mel band energies for one window of samples. The constructor precomputes the scaled
 * Hann window, FFT twiddle factors and triangular band weights once. Analyse windows the samples,
 * runs an in-place radix-2 FFT, takes the power of the non-negative frequency bins and sums it
 * into bands. The buffers are members, so one object serves many calls without allocating, but it
 * must not be shared between concurrent calls.
 */
#include "analysis/learned/spectral_frames.h"

#include <cmath>
#include <numbers>

#include "analysis/precise/voice_signal.h"

namespace voxmelo::learned {

namespace {

constexpr int kBins = kWindowSamples / 2 + 1;
constexpr double kLowestHz = 60.0;
constexpr double kHighestHz = 5000.0;
// Power below this (-120 dB) counts as silence, so that digital silence stays finite.
constexpr float kPowerFloor = 1e-12f;

// The common mel scale, with MelToHz as its inverse; bands are spaced evenly on it.
double HzToMel(double hz) {
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double MelToHz(double mel) {
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

// Reverses the low bits of i; for example, with 3 bits 1 (001) becomes 4 (100).
std::size_t BitReversed(std::size_t i, int bits) {
    std::size_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | ((i >> b) & 1);
    }
    return r;
}

}  // namespace

MelSpectrum::MelSpectrum()
    : hann_(kWindowSamples),
      cosines_(kWindowSamples / 2),
      sines_(kWindowSamples / 2),
      real_(kWindowSamples),
      imaginary_(kWindowSamples),
      power_(kBins) {
    const double pi = std::numbers::pi;
    for (int i = 0; i < kWindowSamples; ++i) {
        // Scaled from 16-bit sample units so that a full-scale sine's peak bin is about 0 dB.
        hann_[std::size_t(i)] = float((0.5 - 0.5 * std::cos(2.0 * pi * i / kWindowSamples)) * 4.0 /
                                      kWindowSamples / 32768.0);
    }
    for (int i = 0; i < kWindowSamples / 2; ++i) {
        cosines_[std::size_t(i)] = float(std::cos(2.0 * pi * i / kWindowSamples));
        // Negative sines give twiddles e^(-2πik/N), the forward transform's sign.
        sines_[std::size_t(i)] = float(-std::sin(2.0 * pi * i / kWindowSamples));
    }
    const double lowMel = HzToMel(kLowestHz);
    const double highMel = HzToMel(kHighestHz);
    const double binHz = double(precise::kAnalysisRate) / kWindowSamples;
    for (int b = 0; b < kMelBands; ++b) {
        // kMelBands + 2 edges spaced evenly in mel between kLowestHz and kHighestHz; band b rises
        // from edge b to its centre at edge b + 1 and falls to edge b + 2, so neighbouring bands
        // overlap by half.
        const double left = MelToHz(lowMel + (highMel - lowMel) * b / (kMelBands + 1));
        const double centre = MelToHz(lowMel + (highMel - lowMel) * (b + 1) / (kMelBands + 1));
        const double right = MelToHz(lowMel + (highMel - lowMel) * (b + 2) / (kMelBands + 1));
        // Narrow low bands still take the bin nearest their centre.
        const auto first = std::size_t(std::floor(left / binHz));
        const auto last = std::size_t(std::ceil(right / binHz));
        firstBin_[std::size_t(b)] = first;
        for (std::size_t k = first; k <= last && k < std::size_t(kBins); ++k) {
            const double hz = double(k) * binHz;
            double w =
                hz <= centre ? (hz - left) / (centre - left) : (right - hz) / (right - centre);
            if (k == std::size_t(std::lround(centre / binHz))) {
                w = std::max(w, 1.0);
            }
            // Bins outside the triangle get negative slopes, clamped to zero; stopping at kBins
            // keeps every weight index inside power_.
            weights_[std::size_t(b)].push_back(float(std::max(0.0, w)));
        }
    }
}

void MelSpectrum::Analyse(std::span<const float> window, std::span<float, kMelBands> bands) {
    constexpr int bits = 9;  // 512 = 2^9
    // Samples are stored in bit-reversed order, so the butterflies below can run in place and
    // leave the spectrum in natural order.
    for (std::size_t i = 0; i < std::size_t(kWindowSamples); ++i) {
        const std::size_t j = BitReversed(i, bits);
        real_[j] = window[i] * hann_[i];
        imaginary_[j] = 0.0f;
    }
    for (std::size_t size = 2; size <= std::size_t(kWindowSamples); size *= 2) {
        const std::size_t half = size / 2;
        // Twiddle stride: at size 2 the step is 256, so only k = 0 with c = 1 and s = 0 is used;
        // at size 512 the step is 1 and all 256 twiddles are used.
        const std::size_t step = std::size_t(kWindowSamples) / size;
        for (std::size_t start = 0; start < std::size_t(kWindowSamples); start += size) {
            for (std::size_t k = 0; k < half; ++k) {
                const float c = cosines_[k * step];
                const float s = sines_[k * step];
                const std::size_t a = start + k;
                const std::size_t b = a + half;
                const float tr = real_[b] * c - imaginary_[b] * s;
                const float ti = real_[b] * s + imaginary_[b] * c;
                real_[b] = real_[a] - tr;
                imaginary_[b] = imaginary_[a] - ti;
                real_[a] += tr;
                imaginary_[a] += ti;
            }
        }
    }
    // For real input, bins above N/2 mirror the ones below, so only 0 to N/2 are kept.
    for (std::size_t k = 0; k < std::size_t(kBins); ++k) {
        power_[k] = real_[k] * real_[k] + imaginary_[k] * imaginary_[k];
    }
    for (std::size_t b = 0; b < std::size_t(kMelBands); ++b) {
        float sum = 0.0f;
        const std::vector<float>& w = weights_[b];
        for (std::size_t i = 0; i < w.size(); ++i) {
            sum += power_[firstBin_[b] + i] * w[i];
        }
        // The floor keeps log10 finite on digital silence, so a silent band gives -12 rather than
        // minus infinity.
        bands[b] = std::log10(sum + kPowerFloor);
    }
}

}  // namespace voxmelo::learned
