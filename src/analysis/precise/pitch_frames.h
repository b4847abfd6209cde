#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {

class VoiceSignal;

// The frames of a voice signal pushed as it comes; frame i stands for analysis sample
// kHopSamples * i and waits for the kFrameSamples - kFrameCentre samples from its start on.
class PitchFrameStream {
  public:
    PitchFrameStream();

    void Push(std::span<const float> samples);
    // No more samples come: the last frames hear silence after them.
    void End();
    // Appends every frame that the samples pushed so far decide.
    void Take(std::vector<PitchFrame>& out);

  private:
    PitchCandidateFinder finder_;
    // buffer_[0] is analysis sample base_; the first frame starts before the song, in silence.
    std::vector<float> buffer_;
    std::int64_t base_;
    std::int64_t samples_ = 0;
    bool ended_ = false;
    std::int64_t nextFrame_ = 0;
};

// The candidates of every frame of the signal, read as it streams. progress, when given,
// receives the share read.
std::vector<PitchFrame> FindPitchFrames(VoiceSignal& signal,
                                        const std::function<void(double)>& progress = {});

}  // namespace voxmelo::precise
