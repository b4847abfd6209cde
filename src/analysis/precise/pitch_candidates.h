#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/precise/voice_signal.h"

namespace voxmelo::precise {

// Frames every 440 song samples (about 10 ms); frame i stands for song sample 440 i.
inline constexpr int kHopSamples = 110;  // at the analysis rate
inline constexpr double kFrameSeconds = double(kHopSamples) / kAnalysisRate;
// The difference function sums 256 samples (23 ms) at lags up to 180 (61 Hz, below C2).
inline constexpr int kSumSamples = 256;
inline constexpr int kMinLag = 9;  // 1225 Hz, above C6
inline constexpr int kMaxLag = 180;
inline constexpr int kFrameSamples = kSumSamples + kMaxLag + 2;
inline constexpr int kMaxCandidates = 4;

// A possible pitch of one frame, in semitones (MIDI numbers, A4 = 69, not rounded), and how
// likely it is to be the sung pitch.
struct PitchCandidate {
    float midi = 0.0f;
    float probability = 0.0f;
};

struct PitchFrame {
    float loudnessDb = -200.0f;  // mean power of the frame, dB below a full-scale square wave
    // Power of the frame's slope against its own, in dB: high where formants ring (a vowel),
    // low where the fundamental alone sounds (a hummed nasal).
    float brightnessDb = -200.0f;
    std::uint8_t count = 0;  // most probable first
    std::array<PitchCandidate, kMaxCandidates> candidates{};
};

// The pitch candidates of one frame: every dip of the normalised difference function is the
// period that some threshold picks, and it gets the share of the thresholds (weighted by a
// prior centred on 0.15) that pick it. One per thread.
class PitchCandidateFinder {
  public:
    PitchCandidateFinder();

    // frame: kFrameSamples analysis samples, the frame's centre at kFrameCentre.
    PitchFrame Analyse(std::span<const float> frame);

  private:
    std::vector<float> difference_;
    std::vector<double> raw_;  // the difference function before it is normalised
};

// Where in a frame the instant it stands for lies.
inline constexpr int kFrameCentre = (kSumSamples + kMaxLag / 2) / 2;

}  // namespace voxmelo::precise
