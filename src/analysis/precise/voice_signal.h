#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/precise/decimating_low_pass.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

class ByteSource;

namespace precise {

// The voice is analysed at a quarter of the song's rate (kSongRate): up to 5.5 kHz holds every sung
// fundamental and enough of the harmonics, at a quarter of the cost.
inline constexpr int kDecimation = 4;
inline constexpr int kAnalysisRate = kSongRate / kDecimation;

// The voice signal of samples pushed as they come: removes any DC offset, filters out what the
// lower rate cannot hold and hands on every fourth sample. Analysis sample k stands for song
// sample 4k: the filter is symmetric and its delay is taken out, so each analysis sample waits
// for the DecimatingLowPass::kHalfTaps song samples after it.
class VoiceStream {
  public:
    VoiceStream();

    void Push(std::span<const std::int16_t> samples);
    // No more samples come: the filter hears silence after them.
    void End();
    // Appends to out every analysis sample that the samples pushed so far decide.
    void Take(std::vector<float>& out);

  private:
    bool ended_ = false;
    std::int64_t inputSamples_ = 0;  // samples pushed so far
    std::vector<float> input_;       // filtered input; input_[0] is sample inputBase_
    std::int64_t inputBase_ = 0;
    std::int64_t nextOutput_ = 0;
    double previousIn_ = 0.0;
    double previousOut_ = 0.0;
    DecimatingLowPass lowPass_;
};

// The voice signal of a song's 16-bit mono samples, streamed from the song in blocks.
class VoiceSignal {
  public:
    // The samples from firstByte up to endByte (or the song's end, if sooner).
    VoiceSignal(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte);

    // Fills out with the next analysis samples; returns how many, fewer only at the end.
    std::size_t Read(std::span<float> out);

    // Share of the song read, 0 to 1.
    double ShareRead() const;

  private:
    void ReadMoreInput();

    const ByteSource& song_;
    std::uint64_t firstByte_;
    std::uint64_t endByte_;
    std::uint64_t nextByte_;
    bool inputEnded_ = false;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::int16_t> samples_;
    VoiceStream stream_;
    std::vector<float> ready_;  // analysis samples not yet read, from readyNext_ on
    std::size_t readyNext_ = 0;
};

}  // namespace precise
}  // namespace voxmelo
