#include "musicdata/precise/voice_signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "workfiles/byte_source.h"

namespace voxmelo::precise {

namespace {

constexpr int kHalfTaps = 24;
constexpr int kTaps = 2 * kHalfTaps + 1;
constexpr std::size_t kBlockSamples = 16384;
// A DC blocker pole: the offset is gone within a few milliseconds, C2 passes untouched.
constexpr double kDcPole = 0.995;

// A windowed-sinc low-pass at 4.8 kHz, unity gain at DC.
std::vector<float> LowPassTaps() {
    std::array<double, kTaps> taps{};
    const double cutoff = 4800.0 / kSongRate;
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        const int n = i - kHalfTaps;
        const double sinc =
            n == 0 ? 2.0 * cutoff
                   : std::sin(2.0 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double window = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / (kTaps - 1));
        taps[i] = sinc * window;
        sum += taps[i];
    }
    std::vector<float> out(kTaps);
    for (int i = 0; i < kTaps; ++i) {
        out[i] = static_cast<float>(taps[i] / sum);
    }
    return out;
}

}  // namespace

VoiceSignal::VoiceSignal(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte)
    : song_(song),
      firstByte_(firstByte),
      endByte_(std::max(firstByte, endByte)),
      nextByte_(firstByte),
      input_(kHalfTaps, 0.0f),
      inputBase_(-kHalfTaps),
      bytes_(2 * kBlockSamples),
      taps_(LowPassTaps()) {}

double VoiceSignal::ShareRead() const {
    if (endByte_ == firstByte_ || inputEnded_) {
        return 1.0;
    }
    return static_cast<double>(nextByte_ - firstByte_) / static_cast<double>(endByte_ - firstByte_);
}

bool VoiceSignal::ReadMoreInput() {
    if (inputEnded_) {
        return false;
    }
    const std::uint64_t wanted = std::min<std::uint64_t>(bytes_.size(), endByte_ - nextByte_);
    const std::size_t got =
        wanted == 0 ? 0 : song_.ReadAt(nextByte_, std::span(bytes_).first(wanted));
    const std::size_t samples = got / 2;
    nextByte_ += 2 * samples;
    for (std::size_t n = 0; n < samples; ++n) {
        const double x = static_cast<std::int16_t>(bytes_[2 * n] | bytes_[2 * n + 1] << 8);
        const double y = x - previousIn_ + kDcPole * previousOut_;
        previousIn_ = x;
        previousOut_ = y;
        input_.push_back(static_cast<float>(y));
    }
    inputSamples_ += static_cast<std::int64_t>(samples);
    if (samples < kBlockSamples) {
        // The filter needs as much silence after the end as before the start.
        inputEnded_ = true;
        input_.insert(input_.end(), kHalfTaps, 0.0f);
    }
    return true;
}

std::size_t VoiceSignal::Read(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size()) {
        const std::int64_t centre = kDecimation * nextOutput_;
        if (inputEnded_ && centre >= inputSamples_) {
            break;
        }
        const std::int64_t last = centre + kHalfTaps - inputBase_;
        if (last >= static_cast<std::int64_t>(input_.size())) {
            // Drop what no later output needs before reading on.
            const std::int64_t keep = centre - kHalfTaps - inputBase_;
            if (keep > 0) {
                input_.erase(input_.begin(), input_.begin() + keep);
                inputBase_ += keep;
            }
            if (!ReadMoreInput()) {
                break;
            }
            continue;
        }
        const float* x = input_.data() + (centre - kHalfTaps - inputBase_);
        float sum = 0.0f;
        for (int i = 0; i < kTaps; ++i) {
            sum += taps_[i] * x[i];
        }
        out[written++] = sum;
        ++nextOutput_;
    }
    return written;
}

}  // namespace voxmelo::precise
