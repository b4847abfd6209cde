/*
 * Checks EstimateTuning on made-up pitch tracks. Melody sings a ten-note scale pattern in
 * one-second notes, shifted by a constant offset plus a linear drift, with vibrato on top. The
 * tests compare the estimated offset at chosen frames with the offset put in, and also try tracks
 * with no voiced frame.
 */
#include "analysis/precise/tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {
namespace {

// A melody of one-second notes on a scale, offset by a tuning that may drift, with vibrato.
PitchTrack Melody(double seconds, double offset, double driftPerMinute) {
    constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12, 7, 4};
    PitchTrack track;
    const auto frames = std::size_t(seconds / kFrameSeconds);
    for (std::size_t t = 0; t < frames; ++t) {
        const double time = double(t) * kFrameSeconds;
        const auto note = std::size_t(time);
        // The last tenth of each second is unvoiced: at 3.95 s the note is 3, and 0.95 > 0.9 makes
        // it a gap.
        const bool gap = time - double(note) > 0.9;
        const double vibrato = 0.3 * std::sin(2 * std::numbers::pi * 5.5 * time);
        track.midi.push_back(
            gap ? kUnvoiced
                : float(57 + kScale[note % 10] + offset + driftPerMinute * time / 60.0 + vibrato));
        track.loudnessDb.push_back(-20.0f);
    }
    return track;
}

TEST(Tuning, FindsAConstantOffset) {
    // An offset of 0.54 must come back as 0.54, not as -0.46 measured from the semitone above.
    for (double offset : {0.0, 0.2, 0.5, -0.33, -0.45, 0.54}) {
        const Tuning tuning = EstimateTuning(Melody(30, offset, 0));
        for (std::size_t t : {std::size_t(100), std::size_t(1500), std::size_t(2900)}) {
            EXPECT_NEAR(tuning.At(t), offset, 0.03) << offset << " at frame " << t;
        }
    }
}

TEST(Tuning, FollowsASlowDrift) {
    // From a third of a semitone flat to a third sharp over two minutes.
    const Tuning tuning = EstimateTuning(Melody(120, -0.33, 0.33));
    // The expected offsets work out to -0.275 at 10 s, 0 at 60 s and 0.275 at 110 s.
    EXPECT_NEAR(tuning.At(std::size_t(10 / kFrameSeconds)), -0.33 + 0.33 * 10 / 60, 0.1);
    EXPECT_NEAR(tuning.At(std::size_t(60 / kFrameSeconds)), 0.0, 0.1);
    EXPECT_NEAR(tuning.At(std::size_t(110 / kFrameSeconds)), -0.33 + 0.33 * 110 / 60, 0.1);
}

TEST(Tuning, WithoutSteadyPitchTheOffsetIsZero) {
    PitchTrack silent;
    silent.midi.assign(500, kUnvoiced);
    silent.loudnessDb.assign(500, -90.0f);
    EXPECT_EQ(EstimateTuning(silent).At(250), 0.0f);
    EXPECT_EQ(EstimateTuning(PitchTrack{}).At(0), 0.0f);
}

}  // namespace
}  // namespace voxmelo::precise
