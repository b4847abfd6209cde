/*
 * Turns a byte range of 16-bit little-endian samples into the voice signal at the analysis rate.
 * VoiceSignal reads the song in blocks, decodes each block and pushes it into its VoiceStream. The
 * stream removes DC, keeps a sliding window of filtered samples and decimates through
 * DecimatingLowPass each time Take is called. Read hands out the samples it holds, and fetches
 * another block only once they run out.
 */
#include "analysis/precise/voice_signal.h"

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

// The leading zeros are the silence before the song, so output 0, centred on sample 0, has all its
// earlier taps.
VoiceStream::VoiceStream() : input_(kHalfTaps, 0.0f), inputBase_(-kHalfTaps) {}

void VoiceStream::Push(std::span<const std::int16_t> samples) {
    const std::size_t had = input_.size();
    input_.resize(had + samples.size());
    float* filtered = input_.data() + had;
    double previousIn = previousIn_;
    double previousOut = previousOut_;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double x = samples[n];
        // A first-order DC blocker; its state carries across pushes through previousIn_ and
        // previousOut_.
        const double y = x - previousIn + kDcPole * previousOut;
        previousIn = x;
        previousOut = y;
        filtered[n] = static_cast<float>(y);
    }
    previousIn_ = previousIn;
    previousOut_ = previousOut;
    inputSamples_ += static_cast<std::int64_t>(samples.size());
}

void VoiceStream::End() {
    if (!ended_) {
        // The filter needs as much silence after the end as before the start.
        ended_ = true;
        input_.insert(input_.end(), kHalfTaps, 0.0f);
    }
}

void VoiceStream::Take(std::vector<float>& out) {
    const std::int64_t centre = kDecimation * nextOutput_;
    const std::int64_t held = inputBase_ + std::int64_t(input_.size());
    // Outputs whose taps all lie in what is held, and none past the song's end.
    std::int64_t ready =
        std::max<std::int64_t>(0, held - kHalfTaps - centre + kDecimation - 1) / kDecimation;
    if (ended_) {
        // After End, only outputs centred on a pushed sample count: with 10 pushed and centre 0,
        // (10 + 3) / 4 = 3, at 0, 4 and 8.
        ready = std::min(ready, std::max<std::int64_t>(
                                    0, (inputSamples_ - centre + kDecimation - 1) / kDecimation));
    }
    if (ready > 0) {
        const std::size_t had = out.size();
        out.resize(had + std::size_t(ready));
        lowPass_.Filter(input_.data() + (centre - kHalfTaps - inputBase_),
                        std::span(out).subspan(had));
        nextOutput_ += ready;
    }
    // Drop what no later output needs.
    const std::int64_t keep = kDecimation * nextOutput_ - kHalfTaps - inputBase_;
    if (keep > 0) {
        input_.erase(input_.begin(), input_.begin() + keep);
        inputBase_ += keep;
    }
}

VoiceSignal::VoiceSignal(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte)
    : song_(song),
      firstByte_(firstByte),
      endByte_(std::max(firstByte, endByte)),
      nextByte_(firstByte),
      bytes_(2 * kBlockSamples),
      samples_(kBlockSamples) {}

double VoiceSignal::ShareRead() const {
    if (endByte_ == firstByte_ || inputEnded_) {
        return 1.0;
    }
    return static_cast<double>(nextByte_ - firstByte_) / static_cast<double>(endByte_ - firstByte_);
}

void VoiceSignal::ReadMoreInput() {
    const std::uint64_t wanted = std::min<std::uint64_t>(bytes_.size(), endByte_ - nextByte_);
    const std::size_t got =
        wanted == 0 ? 0 : song_.ReadAt(nextByte_, std::span(bytes_).first(wanted));
    // An odd trailing byte is not counted, and nextByte_ moves past whole samples only.
    const std::size_t count = got / 2;
    nextByte_ += 2 * count;
    for (std::size_t n = 0; n < count; ++n) {
        samples_[n] = static_cast<std::int16_t>(bytes_[2 * n] | bytes_[2 * n + 1] << 8);
    }
    stream_.Push(std::span(samples_).first(count));
    // A short block counts as the end of the input.
    if (count < kBlockSamples) {
        inputEnded_ = true;
        stream_.End();
    }
    // Consumed samples are dropped here, before Take appends, so ready_ holds only unread samples.
    ready_.erase(ready_.begin(), ready_.begin() + std::ptrdiff_t(readyNext_));
    readyNext_ = 0;
    stream_.Take(ready_);
}

std::size_t VoiceSignal::Read(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size()) {
        if (readyNext_ == ready_.size()) {
            if (inputEnded_) {
                break;
            }
            ReadMoreInput();
            continue;
        }
        const std::size_t count = std::min(out.size() - written, ready_.size() - readyNext_);
        std::copy_n(ready_.begin() + std::ptrdiff_t(readyNext_), count,
                    out.begin() + std::ptrdiff_t(written));
        readyNext_ += count;
        written += count;
    }
    return written;
}

}  // namespace voxmelo::precise
