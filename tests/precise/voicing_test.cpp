/*
 * Checks two functions. DecodePitchTrack turns frames of loudness and pitch candidates into a
 * track of MIDI pitches or kUnvoiced. GateFor sets a minimum loudness from the frames and a noise
 * level. Frame builds one frame from its loudness and its candidates.
 */
#include "analysis/precise/voicing.h"

#include <gtest/gtest.h>

namespace voxmelo::precise {
namespace {

// The candidates fill frame.candidates from index 0, and count points at the next free slot.
PitchFrame Frame(float db, std::initializer_list<PitchCandidate> candidates) {
    PitchFrame frame;
    frame.loudnessDb = db;
    for (const PitchCandidate& c : candidates) {
        frame.candidates[frame.count++] = c;
    }
    return frame;
}

TEST(Voicing, FollowsTheContinuousPitchThroughAMomentaryOctaveError) {
    std::vector<PitchFrame> frames(40, Frame(-20, {{60.0f, 0.9f}}));
    // Here the octave-up 72 is the stronger candidate, yet the decoded pitch must stay on the
    // weaker 60.05 that continues the line.
    frames[20] = Frame(-20, {{72.0f, 0.6f}, {60.05f, 0.3f}});
    const PitchTrack track = DecodePitchTrack(frames, VoicingGate{-60});
    for (std::size_t t = 0; t < frames.size(); ++t) {
        EXPECT_NEAR(track.midi[t], 60.0f, 0.1f) << t;
    }
}

TEST(Voicing, LeavesFramesBelowTheGateOrWithoutAPitchUnvoiced) {
    std::vector<PitchFrame> frames(60, Frame(-20, {{64.0f, 0.9f}}));
    for (std::size_t t = 20; t < 40; ++t) {
        frames[t] = Frame(-70, {{64.0f, 0.9f}});  // a quiet stretch: below the gate
    }
    for (std::size_t t = 50; t < 60; ++t) {
        frames[t] = Frame(-20, {{64.0f, 0.05f}});  // loud but aperiodic
    }
    const PitchTrack track = DecodePitchTrack(frames, VoicingGate{-50});
    EXPECT_EQ(track.midi[10], 64.0f);
    EXPECT_EQ(track.midi[30], kUnvoiced);
    EXPECT_EQ(track.midi[45], 64.0f);
    EXPECT_EQ(track.midi[55], kUnvoiced);
    // An unvoiced frame still keeps its loudness.
    EXPECT_EQ(track.loudnessDb[30], -70.0f);
}

TEST(Voicing, TheGateRisesWithTheNoiseLevelAndAboveTheSongsOwnFloor) {
    std::vector<PitchFrame> quiet(100, Frame(-90, {}));
    // With the same frames, a higher noise level gives a higher gate.
    EXPECT_LT(GateFor(quiet, 0).minimumDb, GateFor(quiet, 50).minimumDb);
    EXPECT_LT(GateFor(quiet, 50).minimumDb, GateFor(quiet, 100).minimumDb);
    // A steady hum at -40 dB all through: it is the floor, and does not pass the gate.
    std::vector<PitchFrame> hum(100, Frame(-40, {{43.0f, 0.9f}}));
    EXPECT_GT(GateFor(hum, 0).minimumDb, -40.0);
    const PitchTrack track = DecodePitchTrack(hum, GateFor(hum, 0));
    for (float midi : track.midi) {
        EXPECT_EQ(midi, kUnvoiced);
    }
}

TEST(Voicing, SingingWithoutAPauseKeepsItsQuietNotes) {
    // Loud and quiet vowels, never a pitchless frame: the floor is not the quiet singing.
    std::vector<PitchFrame> frames;
    for (int i = 0; i < 200; ++i) {
        // Runs of 20 frames alternate between -20 and -34 dB, and the pitch rises a semitone every
        // 40 frames, from 60 to 64.
        frames.push_back(Frame(i % 40 < 20 ? -20 : -34, {{60.0f + float(i / 40), 0.9f}}));
    }
    const VoicingGate gate = GateFor(frames, 10);
    // The gate must sit more than 6 dB below the quiet vowels.
    EXPECT_LT(gate.minimumDb, -34.0 - 6.0);
    const PitchTrack track = DecodePitchTrack(frames, gate);
    for (float midi : track.midi) {
        EXPECT_NE(midi, kUnvoiced);
    }
}

TEST(Voicing, AnEmptySongHasAnEmptyTrack) {
    EXPECT_TRUE(DecodePitchTrack({}, VoicingGate{}).midi.empty());
}

}  // namespace
}  // namespace voxmelo::precise
