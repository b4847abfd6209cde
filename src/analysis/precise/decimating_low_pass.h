#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace voxmelo::precise {

// The low-pass that keeps what a quarter of the song's rate can hold, applied only where its
// output is kept (every fourth sample).
class DecimatingLowPass {
  public:
    static constexpr int kHalfTaps = 24;
    static constexpr int kTaps = 2 * kHalfTaps + 1;
    static constexpr int kStep = 4;

    DecimatingLowPass();

    // out[k] = the sum over i of taps()[i] * input[kStep * k + i], each sum taken in the order
    // of i, so that the result does not depend on how the outputs are grouped. input holds
    // kStep * (out.size() - 1) + kTaps samples.
    void Filter(const float* input, std::span<float> out);

    const std::array<float, kTaps>& taps() const { return taps_; }

  private:
    static constexpr std::size_t kChunk = 256;  // outputs whose input is split at once
    // Splits the input of count outputs (at most kChunk) into its phases.
    void SplitPhases(const float* input, std::size_t count);

    std::array<float, kTaps> taps_;
    // phases_[p][m] = input[kStep * m + p]: the inputs of neighbouring outputs for each tap lie
    // side by side.
    std::array<std::array<float, kChunk + kTaps / kStep>, kStep> phases_{};
};

}  // namespace voxmelo::precise
