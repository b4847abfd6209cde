#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {

// The sung pitch of every frame in semitones (MIDI numbers, not rounded), or kUnvoiced.
inline constexpr float kUnvoiced = 0.0f;
struct PitchTrack {
    std::vector<float> midi;
    std::vector<float> loudnessDb;
    std::vector<float> brightnessDb;
    std::vector<float> voicing;  // 0 to 1: how surely the frame is sung, by its own evidence
};

// Frames quieter than this count as silence whatever their pitch.
struct VoicingGate {
    double minimumDb = -70.0;
    // The song's noise floor, when it has one: a frame well above it is sung even where noise
    // or echo blur its pitch, as long as some pitch shows.
    double floorDb = 0.0;
};

// The loudness a frame needs to be voiced: the noise level setting (0 to 100, louder as it
// rises), and well above the song's own noise floor, so that a steady hum or hiss makes no
// notes.
VoicingGate GateFor(const std::vector<PitchFrame>& frames, int noiseLevel);

// Decides voicing and pitch together with a hidden Markov model decoded by Viterbi: an
// unvoiced state and one voiced state per candidate of each frame. Voiced frames follow each
// other only through small pitch steps; switching between voiced and unvoiced costs the same
// either way.
PitchTrack DecodePitchTrack(const std::vector<PitchFrame>& frames, const VoicingGate& gate);

// The decoding frame by frame, for the whole song and for a live one alike: state 0 is
// unvoiced, state c + 1 the frame's candidate c.
inline constexpr std::size_t kVoicingStates = kMaxCandidates + 1;
using BackPointers = std::array<std::uint8_t, kVoicingStates>;
class ViterbiStepper {
  public:
    ViterbiStepper();
    // Takes in the next frame: where each of its states came from, and how surely the frame
    // is sung by its own evidence (0 to 1).
    float Step(const PitchFrame& frame, const VoicingGate& gate, BackPointers& back);
    // The likeliest state of the last frame taken in.
    std::size_t BestState() const;

  private:
    std::array<double, kVoicingStates> score_;
    PitchFrame previous_;
    bool started_ = false;
};

}  // namespace voxmelo::precise
