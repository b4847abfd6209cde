/*
 * Reads signed 16-bit little-endian samples from a byte range of the song and passes them through
 * a DC blocker. It then serves low-passed, decimated floats through Read. Read asks ReadMoreInput
 * for blocks only when no more outputs can be made from what is held. It drops input that no later
 * output needs, and stops short once the input has ended.
 */
#include "musicdata/precise/voice_signal.h"

#include <algorithm>

#include "workfiles/byte_source.h"

namespace voxmelo::precise {

namespace {

constexpr int kHalfTaps = DecimatingLowPass::kHalfTaps;
static_assert(DecimatingLowPass::kStep == kDecimation);
constexpr std::size_t kBlockSamples = 16384;
// A DC blocker pole: the offset is gone within a few milliseconds, C2 passes untouched.
constexpr double kDcPole = 0.995;

}  // namespace

// The range never runs backwards. input_ starts with kHalfTaps zeros at a base of -kHalfTaps, so
// the first output, centred on sample 0, sees silence before the song.
VoiceSignal::VoiceSignal(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte)
    : song_(song),
      firstByte_(firstByte),
      endByte_(std::max(firstByte, endByte)),
      nextByte_(firstByte),
      input_(kHalfTaps, 0.0f),
      inputBase_(-kHalfTaps),
      bytes_(2 * kBlockSamples) {}

double VoiceSignal::ShareRead() const {
    // An empty range or an ended input counts as fully read.
    if (endByte_ == firstByte_ || inputEnded_) {
        return 1.0;
    }
    return static_cast<double>(nextByte_ - firstByte_) / static_cast<double>(endByte_ - firstByte_);
}

void VoiceSignal::ReadMoreInput() {
    // At most one block is read, and never past endByte_.
    const std::uint64_t wanted = std::min<std::uint64_t>(bytes_.size(), endByte_ - nextByte_);
    const std::size_t got =
        wanted == 0 ? 0 : song_.ReadAt(nextByte_, std::span(bytes_).first(wanted));
    // An odd trailing byte is not counted, so nextByte_ stays on a sample boundary and that byte
    // is read again next time.
    const std::size_t samples = got / 2;
    nextByte_ += 2 * samples;
    const std::size_t had = input_.size();
    input_.resize(had + samples);
    float* filtered = input_.data() + had;
    double previousIn = previousIn_;
    double previousOut = previousOut_;
    for (std::size_t n = 0; n < samples; ++n) {
        const double x = static_cast<std::int16_t>(bytes_[2 * n] | bytes_[2 * n + 1] << 8);
        // y[n] = x[n] - x[n-1] + 0.995 y[n-1]. Its state lives in members so the filter runs on
        // across blocks.
        const double y = x - previousIn + kDcPole * previousOut;
        previousIn = x;
        previousOut = y;
        filtered[n] = static_cast<float>(y);
    }
    previousIn_ = previousIn;
    previousOut_ = previousOut;
    inputSamples_ += static_cast<std::int64_t>(samples);
    // A block shorter than full marks the end of the input.
    if (samples < kBlockSamples) {
        // The filter needs as much silence after the end as before the start.
        inputEnded_ = true;
        input_.insert(input_.end(), kHalfTaps, 0.0f);
    }
}

std::size_t VoiceSignal::Read(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size()) {
        const std::int64_t centre = kDecimation * nextOutput_;
        const std::int64_t held = inputBase_ + std::int64_t(input_.size());
        // Outputs whose taps all lie in what is held, and none past the song's end.
        std::int64_t ready =
            std::max<std::int64_t>(0, held - kHalfTaps - centre + kDecimation - 1) / kDecimation;
        if (inputEnded_) {
            // After the end, no output may be centred at or past the last real input sample.
            ready =
                std::min(ready, std::max<std::int64_t>(
                                    0, (inputSamples_ - centre + kDecimation - 1) / kDecimation));
            // Read then returns fewer floats than asked for, which tells the caller the signal has
            // ended.
            if (ready == 0) {
                break;
            }
        }
        if (ready == 0) {
            // Drop what no later output needs before reading on.
            const std::int64_t keep = centre - kHalfTaps - inputBase_;
            if (keep > 0) {
                input_.erase(input_.begin(), input_.begin() + keep);
                inputBase_ += keep;
            }
            ReadMoreInput();
            continue;
        }
        const std::size_t count = std::min(out.size() - written, std::size_t(ready));
        // The pointer points at the first tap of output nextOutput_.
        lowPass_.Filter(input_.data() + (centre - kHalfTaps - inputBase_),
                        out.subspan(written, count));
        written += count;
        nextOutput_ += std::int64_t(count);
    }
    return written;
}

}  // namespace voxmelo::precise
