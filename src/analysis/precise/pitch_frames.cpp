/*
 * Cuts a growing stream of analysis samples into overlapping frames for one PitchCandidateFinder.
 * Push appends samples, Take analyses each frame whose samples are all present and trims the
 * buffer behind it, and End lets Take pad the last frames with silence; FindPitchFrames drives
 * this block by block.
 */
#include "analysis/precise/pitch_frames.h"

#include <algorithm>

#include "analysis/precise/voice_signal.h"

namespace voxmelo::precise {

namespace {

// Samples already used are dropped once this many have gathered.
constexpr std::int64_t kDropSamples = 8192;

}  // namespace

// Leading silence for frame 0, which starts kFrameCentre samples before the song.
PitchFrameStream::PitchFrameStream() : buffer_(kFrameCentre, 0.0f), base_(-kFrameCentre) {}

void PitchFrameStream::Push(std::span<const float> samples) {
    buffer_.insert(buffer_.end(), samples.begin(), samples.end());
    samples_ += std::int64_t(samples.size());
}

void PitchFrameStream::End() {
    ended_ = true;
}

void PitchFrameStream::Take(std::vector<PitchFrame>& out) {
    for (;; ++nextFrame_) {
        const std::int64_t start = nextFrame_ * kHopSamples - kFrameCentre;
        const std::int64_t available = std::int64_t(buffer_.size()) - (start - base_);
        // Frame n is complete once 110 n + 265 samples are pushed (438 read from offset 110 n of a
        // buffer that also holds 173 leading zeros); frame 1, for one, waits for 375.
        if (available < kFrameSamples) {
            // After End, frames are still made while their instant lies within the samples pushed,
            // the shortfall padded with zeros.
            if (!ended_ || nextFrame_ * kHopSamples >= samples_) {
                break;
            }
            buffer_.resize(buffer_.size() + std::size_t(kFrameSamples - available), 0.0f);
        }
        out.push_back(finder_.Analyse(std::span(buffer_).subspan(std::size_t(start - base_))));
    }
    const std::int64_t nextStart = nextFrame_ * kHopSamples - kFrameCentre;
    if (nextStart - base_ > kDropSamples) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (nextStart - base_));
        base_ = nextStart;
    }
}

std::vector<PitchFrame> FindPitchFrames(VoiceSignal& signal,
                                        const std::function<void(double)>& progress) {
    constexpr std::size_t kReadSamples = 8192;
    PitchFrameStream stream;
    std::vector<PitchFrame> frames;
    std::vector<float> block(kReadSamples);
    for (int reads = 1;; ++reads) {
        const std::size_t got = signal.Read(block);
        stream.Push(std::span(block).first(got));
        // A short read marks the end, and End comes before Take so that the last frames are
        // padded.
        if (got < kReadSamples) {
            stream.End();
        }
        stream.Take(frames);
        if (got < kReadSamples) {
            break;
        }
        if (progress && reads % 16 == 0) {
            progress(signal.ShareRead());
        }
    }
    if (progress) {
        progress(1.0);
    }
    return frames;
}

}  // namespace voxmelo::precise
