/*
 * Checks the pitch candidate finder one frame at a time, with synthetic frames built at the
 * analysis rate and kFrameSamples long. A harmonic tone must give its pitch as the first
 * candidate. Silence must give no candidates at all, and Gaussian noise must give little total
 * probability. A plain sine checks the loudness scale in dB against full scale.
 */
#include "analysis/precise/pitch_candidates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace voxmelo::precise {
namespace {

// A frame of a voice-like tone: harmonics falling off, at the analysis rate.
std::vector<float> ToneFrame(double midi, double level) {
    // MIDI 69 gives 440 Hz, and each 12 semitones doubles it: 57 gives 220 Hz and 81 gives 880 Hz.
    const double hz = 440.0 * std::exp2((midi - 69.0) / 12.0);
    std::vector<float> frame(kFrameSamples);
    for (int n = 0; n < kFrameSamples; ++n) {
        double v = 0.0;
        // Harmonics stop below 5000 Hz and fall off as 1/h. The phase offset h keeps them from all
        // starting at zero together.
        for (int h = 1; h * hz < 5000.0; ++h) {
            v += std::sin(2 * std::numbers::pi * h * hz * n / kAnalysisRate + h) / h;
        }
        frame[n] = float(level * v);
    }
    return frame;
}

float TotalProbability(const PitchFrame& frame) {
    float total = 0.0f;
    for (int i = 0; i < frame.count; ++i) {
        total += frame.candidates[i].probability;
    }
    return total;
}

TEST(PitchCandidates, FindsSungPitchesFromC2ToC6WithinTenCents) {
    PitchCandidateFinder finder;
    // The values run from C2 (36) to C6 (84). The fractional ones sit between semitones, so the
    // finder cannot just snap to a note; a tolerance of 0.1 semitone is ten cents.
    for (double midi : {36.0, 40.3, 45.0, 57.5, 64.0, 69.0, 76.8, 81.0, 84.0}) {
        const PitchFrame frame = finder.Analyse(ToneFrame(midi, 5000.0));
        ASSERT_GT(frame.count, 0) << midi;
        EXPECT_NEAR(frame.candidates[0].midi, midi, 0.1) << midi;
        EXPECT_GT(frame.candidates[0].probability, 0.5f) << midi;
    }
}

TEST(PitchCandidates, GivesSilenceNoCandidatesAndNoiseLittleVoicing) {
    PitchCandidateFinder finder;
    // An all-zero frame has no energy, so its loudness must fall far below any real signal.
    const PitchFrame silent = finder.Analyse(std::vector<float>(kFrameSamples, 0.0f));
    EXPECT_EQ(silent.count, 0);
    EXPECT_LT(silent.loudnessDb, -150.0f);

    // A fixed seed makes the noise frames, and so the averaged probability, the same on every run.
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 3000.0f);
    float total = 0.0f;
    for (int i = 0; i < 20; ++i) {
        std::vector<float> noise(kFrameSamples);
        for (float& x : noise) {
            x = gauss(random);
        }
        total += TotalProbability(finder.Analyse(noise));
    }
    // Over the 20 frames, the candidates' probabilities must sum on average to under 0.1.
    EXPECT_LT(total / 20, 0.1f);
}

TEST(PitchCandidates, MeasuresLoudnessAgainstFullScale) {
    PitchCandidateFinder finder;
    // A full-scale square wave is 0 dB; a sine of amplitude 32768 / 10 about -23 dB.
    std::vector<float> sine(kFrameSamples);
    for (int n = 0; n < kFrameSamples; ++n) {
        // The peak 3276.8 is a tenth of full scale, which gives -20 dB. A sine's RMS is peak over
        // root two, a further -3.01 dB, so the total is about -23.01.
        sine[n] = float(3276.8 * std::sin(2 * std::numbers::pi * 300.0 * n / kAnalysisRate));
    }
    EXPECT_NEAR(finder.Analyse(sine).loudnessDb, -23.0f, 0.3f);
}

}  // namespace
}  // namespace voxmelo::precise
