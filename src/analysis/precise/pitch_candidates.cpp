#include "analysis/precise/pitch_candidates.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/lag_products.h"

namespace voxmelo::precise {

namespace {

constexpr double kFullScalePower = 32768.0 * 32768.0;
// Frames quieter than this hold no pitch worth a look.
constexpr double kSilentPower = 1e-3;

// Share of the thresholds at or below t: the Beta(2, 11.33) prior, mean 0.15, whose
// distribution function has this closed form.
double ThresholdShareBelow(double t) {
    constexpr double kBeta = 11.33;
    if (t <= 0.0) {
        return 0.0;
    }
    if (t >= 1.0) {
        return 1.0;
    }
    return 1.0 - std::pow(1.0 - t, kBeta) * (1.0 + kBeta * t);
}

// A dip whose valley no threshold reaches keeps this share of the thresholds below it.
constexpr double kUnreachedShare = 0.01;

}  // namespace

PitchCandidateFinder::PitchCandidateFinder() : difference_(kMaxLag + 2), raw_(kMaxLag + 2) {}

PitchFrame PitchCandidateFinder::Analyse(std::span<const float> frame) {
    PitchFrame out;
    double power = 0.0;
    double slope = 0.0;
    for (int j = 0; j < kSumSamples; ++j) {
        power += double(frame[j]) * frame[j];
        const double d = j > 0 ? double(frame[j]) - frame[j - 1] : 0.0;
        slope += d * d;
    }
    out.brightnessDb =
        static_cast<float>(10.0 * std::log10(std::max(slope, 1e-20) / std::max(power, 1e-20)));
    out.loudnessDb = static_cast<float>(
        10.0 * std::log10(std::max(power / kSumSamples, 1e-20) / kFullScalePower));
    if (power / kSumSamples < kSilentPower) {
        return out;
    }

    // r(tau) = sum over the first kSumSamples of x[j] x[j + tau].
    const std::array<double, kProductLags> r = SumLagProducts(frame);

    // The cumulative-mean-normalised difference d'(tau).
    double shifted = power;
    double running = 0.0;
    difference_[0] = 1.0f;
    for (int tau = 1; tau <= kMaxLag + 1; ++tau) {
        shifted += double(frame[kSumSamples + tau - 1]) * frame[kSumSamples + tau - 1] -
                   double(frame[tau - 1]) * frame[tau - 1];
        const double d = std::max(0.0, power + shifted - 2.0 * r[tau - 1]);
        raw_[tau] = d;
        running += d;
        difference_[tau] = running > 0.0 ? static_cast<float>(d * tau / running) : 1.0f;
    }

    // Each dip takes the thresholds between its value and the lowest dip before it; a dip no
    // lower than one before it is picked by no threshold.
    double lowestBefore = 1.0;
    int deepestIndex = 0;
    std::array<PitchCandidate, 16> found{};
    int foundCount = 0;
    for (int tau = kMinLag; tau <= kMaxLag && foundCount < int(found.size()); ++tau) {
        const float v = difference_[tau];
        if (!(v < difference_[tau - 1] && v <= difference_[tau + 1]) || v >= lowestBefore) {
            continue;
        }
        // The period between lags is read off the difference itself: its normalisation tilts
        // the dip, and read there a pure 440 Hz would lie 1.4 cents sharp.
        const double a = raw_[tau - 1];
        const double c = raw_[tau + 1];
        const double curve = a - 2.0 * raw_[tau] + c;
        const double shift = curve > 0.0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0;
        const double hz = double(kAnalysisRate) / (tau + shift);
        const float midi = static_cast<float>(69.0 + 12.0 * std::log2(hz / 440.0));
        const double share = ThresholdShareBelow(lowestBefore) - ThresholdShareBelow(v);
        lowestBefore = v;
        deepestIndex = foundCount;
        found[foundCount++] = {midi, static_cast<float>(share)};
    }
    if (foundCount == 0) {
        return out;
    }
    found[deepestIndex].probability +=
        static_cast<float>(kUnreachedShare * ThresholdShareBelow(lowestBefore));
    std::sort(found.begin(), found.begin() + foundCount,
              [](const PitchCandidate& x, const PitchCandidate& y) {
                  return x.probability > y.probability;
              });
    for (int i = 0; i < foundCount && out.count < kMaxCandidates; ++i) {
        if (found[i].probability > 1e-4f) {
            out.candidates[out.count++] = found[i];
        }
    }
    return out;
}

}  // namespace voxmelo::precise
