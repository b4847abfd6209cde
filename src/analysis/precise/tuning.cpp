#include "analysis/precise/tuning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {

namespace {

// Offsets are read in [-0.45, 0.55) semitones.
constexpr double kLowestOffset = -0.45;
// Frames whose pitch moves less than this per frame are steady.
constexpr float kSteadyStep = 0.08f;
constexpr std::size_t kMedianReach = 9;
// The drift is followed over a Gaussian window of this deviation, in frames (4 s): a
// semitone of drift a minute moves the pitch a quarter semitone within it.
constexpr double kDriftSigmaFrames = 4.0 / kFrameSeconds;
// How many steady frames' worth of the whole song's offset each local estimate starts from.
constexpr double kGlobalWeight = 150.0;
constexpr std::size_t kBlockFrames = 100;  // the drift is computed once a second

struct Phasor {
    double re = 0.0;
    double im = 0.0;
    double weight = 0.0;
    void Add(double semitones, double w) {
        const double angle = 2.0 * std::numbers::pi * semitones;
        re += w * std::cos(angle);
        im += w * std::sin(angle);
        weight += w;
    }
    double Angle() const { return std::atan2(im, re) / (2.0 * std::numbers::pi); }
};

// The median of each voiced frame's neighbourhood within its voiced run.
std::vector<float> MedianWithinRuns(const std::vector<float>& midi) {
    std::vector<float> out(midi.size(), kUnvoiced);
    std::vector<float> window;
    for (std::size_t t = 0; t < midi.size(); ++t) {
        if (midi[t] == kUnvoiced) {
            continue;
        }
        std::size_t lo = t;
        while (lo > 0 && t - lo < kMedianReach && midi[lo - 1] != kUnvoiced) {
            --lo;
        }
        std::size_t hi = t + 1;
        while (hi < midi.size() && hi - t <= kMedianReach && midi[hi] != kUnvoiced) {
            ++hi;
        }
        window.assign(midi.begin() + std::ptrdiff_t(lo), midi.begin() + std::ptrdiff_t(hi));
        const auto middle = window.begin() + std::ptrdiff_t(window.size() / 2);
        std::nth_element(window.begin(), middle, window.end());
        out[t] = *middle;
    }
    return out;
}

double IntoRange(double offset) {
    return offset - std::floor(offset - kLowestOffset);
}

// The value nearest to near that equals offset modulo one semitone.
double Nearest(double offset, double near) {
    return offset - std::round(offset - near);
}

}  // namespace

Tuning EstimateTuning(const PitchTrack& track) {
    const std::size_t count = track.midi.size();
    Tuning tuning;
    tuning.offset.assign(count, 0.0f);
    if (count == 0) {
        return tuning;
    }
    // Per block: the sum of the steady frames' phasors, each frame's pitch the median around
    // it (a vibrato cycle long), so that vibrato neither biases nor cancels the mean.
    const std::vector<float> smooth = MedianWithinRuns(track.midi);
    const std::size_t blocks = (count + kBlockFrames - 1) / kBlockFrames;
    std::vector<Phasor> perBlock(blocks);
    Phasor whole;
    for (std::size_t t = 1; t + 1 < count; ++t) {
        if (smooth[t - 1] == kUnvoiced || smooth[t] == kUnvoiced || smooth[t + 1] == kUnvoiced) {
            continue;
        }
        if (std::abs(smooth[t + 1] - smooth[t - 1]) > 2.0f * kSteadyStep) {
            continue;
        }
        perBlock[t / kBlockFrames].Add(smooth[t], 1.0);
        whole.Add(smooth[t], 1.0);
    }
    if (whole.weight == 0.0) {
        return tuning;
    }
    const double global = IntoRange(whole.Angle());

    // Local offsets per block, each unwrapped next to the one before.
    std::vector<double> local(blocks);
    const double sigmaBlocks = kDriftSigmaFrames / kBlockFrames;
    const auto reach = static_cast<std::ptrdiff_t>(3.0 * sigmaBlocks);
    double previous = global;
    for (std::size_t b = 0; b < blocks; ++b) {
        Phasor sum;
        sum.Add(global, kGlobalWeight);
        const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(b) - reach);
        const std::ptrdiff_t hi =
            std::min<std::ptrdiff_t>(std::ptrdiff_t(blocks) - 1, std::ptrdiff_t(b) + reach);
        for (std::ptrdiff_t k = lo; k <= hi; ++k) {
            const double d = double(k - std::ptrdiff_t(b)) / sigmaBlocks;
            const double w = std::exp(-0.5 * d * d);
            sum.re += w * perBlock[k].re;
            sum.im += w * perBlock[k].im;
            sum.weight += w * perBlock[k].weight;
        }
        local[b] = Nearest(sum.Angle(), previous);
        previous = local[b];
    }
    // The whole curve sits where the singer's first notes are read: a singer who drifts
    // keeps meaning the notes they began in, however far the drift takes them.
    std::size_t firstSung = 0;
    while (perBlock[firstSung].weight == 0.0) {
        ++firstSung;
    }
    const double shift = IntoRange(local[firstSung]) - local[firstSung];
    for (std::size_t t = 0; t < count; ++t) {
        // Linear between block centres.
        const double position = (double(t) + 0.5) / kBlockFrames - 0.5;
        const std::size_t b = std::size_t(std::clamp(position, 0.0, double(blocks - 1)));
        const std::size_t b2 = std::min(b + 1, blocks - 1);
        const double f = std::clamp(position - double(b), 0.0, 1.0);
        tuning.offset[t] = static_cast<float>((1.0 - f) * local[b] + f * local[b2] + shift);
    }
    return tuning;
}

}  // namespace voxmelo::precise
