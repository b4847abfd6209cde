/*
 * Checks that PitchEstimator's note levels equal a literal reference formula bit for bit, on each
 * probe kernel the machine offers, over sines, noise, silence, constant extremes and a song that
 * ends inside the window. It also checks that measuring a batch matches measuring each window
 * alone. Further tests cover the notes and clarities known for a 440 Hz sine, the rules of
 * PickStrongestNote, and refusal of window lengths other than the one the estimator was built for.
 */
#include "analysis/pitch_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

#include "analysis/probe_sums.h"
#include "literal_estimator.h"

namespace voxmelo {
namespace {

using testing::LiteralNoteLevels;

// A sine at `hz` sampled at 44100 Hz, with its last `silentTail` samples left at zero.
std::vector<std::int16_t> Sine(int count, double hz, double amplitude, int silentTail = 0) {
    std::vector<std::int16_t> window(count);
    for (int n = 0; n < count - silentTail; ++n) {
        window[n] = static_cast<std::int16_t>(amplitude *
                                              std::sin(2.0 * std::numbers::pi * hz * n / 44100.0));
    }
    return window;
}

// Full-range uniform noise, seeded so every run builds the same windows.
std::vector<std::int16_t> Noise(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::int16_t> window(count);
    for (auto& x : window) {
        x = static_cast<std::int16_t>(sample(random));
    }
    return window;
}

struct WindowCase {
    std::string name;
    std::vector<std::int16_t> window;
};

std::vector<WindowCase> VariedWindows() {
    std::vector<WindowCase> cases;
    // 440.02 and 65.42 lie near A4 and C2, 453.13 lies between probes, and the constant windows
    // sit at both ends of the 16-bit range.
    for (int n : {2205, 4410}) {
        const std::string size = std::to_string(n);
        cases.push_back({"sine_on_A4_" + size, Sine(n, 440.02, 10000)});
        cases.push_back({"sine_on_C2_" + size, Sine(n, 65.42, 12000)});
        cases.push_back({"sine_between_probes_" + size, Sine(n, 453.13, 8000)});
        cases.push_back({"sine_off_grid_" + size, Sine(n, 301.7, 20000)});
        cases.push_back({"noise_" + size, Noise(n, 7u + n)});
        cases.push_back({"silence_" + size, std::vector<std::int16_t>(n)});
        cases.push_back({"full_scale_low_" + size, std::vector<std::int16_t>(n, -32768)});
        cases.push_back({"full_scale_high_" + size, std::vector<std::int16_t>(n, 32767)});
        // The song ends inside the window: the rest is silence.
        cases.push_back({"past_the_end_" + size, Sine(n, 392.0, 15000, n / 3)});
    }
    return cases;
}

// Declared ahead so the kernel loop below can call it for each kernel.
void ExpectLiteralLevels();

TEST(PitchEstimator, LevelsAreBitIdenticalToTheLiteralFormula) {
    for (const char* kernel : {"baseline", "avx2", "avx512f"}) {
        // SelectProbeKernel returns false for a kernel that is not available, and that kernel is
        // skipped.
        if (!SelectProbeKernel(kernel)) {
            continue;
        }
        SCOPED_TRACE(kernel);
        ExpectLiteralLevels();
    }
    // Selects a vector kernel again, preferring avx512f, rather than leaving whichever one the
    // loop selected last.
    SelectProbeKernel("avx512f") || SelectProbeKernel("avx2");
}

TEST(PitchEstimator, ABatchGivesEachWindowItsOwnLevels) {
    const auto cases = VariedWindows();
    std::vector<std::vector<double>> samples;
    std::vector<const double*> windows;
    for (const auto& [name, window] : cases) {
        // Only the 2205-sample windows are used, because the estimator is built for one window
        // length. They are copied to doubles because MeasureBatch takes pointers to doubles.
        if (window.size() == 2205) {
            samples.emplace_back(window.begin(), window.end());
        }
    }
    for (const auto& s : samples) {
        windows.push_back(s.data());
    }
    const PitchEstimator estimator(2205);
    // Each window gets two NoteLevels, one for each pass.
    std::vector<std::array<NoteLevels, 2>> batch(windows.size());
    estimator.MeasureBatch(windows, batch);
    for (std::size_t w = 0; w < windows.size(); ++w) {
        std::array<NoteLevels, 2> alone;
        estimator.MeasureBatch(std::span(&windows[w], 1), std::span(&alone, 1));
        EXPECT_EQ(batch[w], alone) << w;
    }
}

void ExpectLiteralLevels() {
    for (const auto& [name, window] : VariedWindows()) {
        const PitchEstimator estimator(static_cast<int>(window.size()));
        std::array<NoteLevels, 2> levels;
        estimator.MeasureLevels(window, levels);
        for (int pass : {0, 1}) {
            const NoteLevels expected = LiteralNoteLevels(window, pass);
            for (int k = 0; k < kNoteCount; ++k) {
                // Compare the bits: equal values with different signs or NaNs would slip by ==.
                EXPECT_EQ(std::memcmp(&levels[pass][k], &expected[k], sizeof(double)), 0)
                    << name << " pass " << pass << " note " << k + 1 << ": " << levels[pass][k]
                    << " vs " << expected[k];
            }
        }
    }
}

struct SineCase {
    int windowSamples;
    int pass;
    int note;
    int clarity;
};

TEST(PitchEstimator, A440SineGivesTheKnownNotesAndClarities) {
    const SineCase cases[] = {
        {4410, 0, 34, 572}, {4410, 1, 34, 252}, {2205, 0, 34, 387},
        {2205, 1, 33, 275}, {2205, 2, 33, 275},  // any non-zero pass selects the midway probes
    };
    for (const auto& c : cases) {
        const PitchEstimator estimator(c.windowSamples);
        NoteLevels levels;
        const PitchEstimate estimate =
            estimator.Estimate(Sine(c.windowSamples, 440.0, 10000), c.pass, &levels);
        EXPECT_EQ(estimate.note, c.note) << c.windowSamples << " pass " << c.pass;
        EXPECT_EQ(estimate.clarity, c.clarity) << c.windowSamples << " pass " << c.pass;
        if (c.windowSamples == 4410 && c.pass == 0) {
            // Notes are numbered from 1, so levels[33] belongs to note 34.
            EXPECT_NEAR(levels[33], 49995, 5);
        }
    }
}

TEST(PitchEstimator, StrongestNoteRules) {
    struct Case {
        const char* name;
        NoteLevels levels;
        int note;
        int clarity;
    };
    // Builds levels with the listed 1-based notes set and every other entry at `rest`.
    const auto with = [](std::initializer_list<std::pair<int, double>> set, double rest = 0.0) {
        NoteLevels levels;
        levels.fill(rest);
        for (auto [note, level] : set) {
            levels[note - 1] = level;
        }
        return levels;
    };
    // Clarity behaves as thousandths of the winner's share of the total, cut down rather than
    // rounded. A single 3.5 gives 1000. Three ties at 5 give 5 / 15, or 333. 9999 against 1 gives
    // 999.9, which becomes 999. All zeros give note 2 with clarity 0.
    const Case cases[] = {
        {"silence gives note 2", with({}), 2, 0},
        {"one level above 0", with({{17, 3.5}}), 17, 1000},
        {"tie goes to the lowest index", with({{9, 5.0}, {4, 5.0}, {30, 5.0}}), 4, 333},
        {"all equal", with({}, 2.0), 1, 26},
        {"truncated, not rounded", with({{5, 9999.0}, {6, 1.0}}), 5, 999},
    };
    for (const auto& c : cases) {
        const PitchEstimate estimate = PickStrongestNote(c.levels);
        EXPECT_EQ(estimate.note, c.note) << c.name;
        EXPECT_EQ(estimate.clarity, c.clarity) << c.name;
    }
}

TEST(PitchEstimator, RefusesWindowsOfAnotherLength) {
    // Zero and anything above kMaxWindowSamples are refused when the estimator is built. A window
    // of another length is refused by Estimate.
    EXPECT_THROW(PitchEstimator(0), std::invalid_argument);
    EXPECT_THROW(PitchEstimator(kMaxWindowSamples + 1), std::invalid_argument);
    const PitchEstimator estimator(2205);
    EXPECT_THROW(estimator.Estimate(std::vector<std::int16_t>(4410), 0), std::invalid_argument);
}

}  // namespace
}  // namespace voxmelo
