#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "recording/take_recorder.h"

namespace voxmelo::testing {

// A sound device on one clock: what is written comes back into the input `trueDelay` seconds
// after the reported latencies say it would (a loopback with a hidden path), with a singer's
// signal added; the output latency it reports holds what is queued and not yet played.
class FakeDuplex final : public recording::SoundDuplex {
  public:
    FakeDuplex(double hiddenDelay, std::function<float(std::int64_t)> singer)
        : hidden_(hiddenDelay), singer_(std::move(singer)) {}

    int rate() const override { return 44100; }
    void Read(std::span<float> out) override {
        if (speed_ > 0) {
            // As a device would: a block when its time has come.
            due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(double(out.size()) / rate() / speed_));
            std::this_thread::sleep_until(due_);
        }
        for (float& sample : out) {
            if (failAt_ >= 0 && read_ >= failAt_) {
                throw recording::DeviceFailure("the input went away");
            }
            float value = singer_ ? singer_(read_) : 0.0f;
            const std::int64_t played = read_ - outputZero_;
            if (outputStarted_ && played >= 0 && played < std::int64_t(output_.size())) {
                value += output_[std::size_t(played)];
            }
            sample = value;
            ++read_;
        }
    }
    void Write(std::span<const float> samples) override {
        if (!outputStarted_) {
            outputStarted_ = true;
            // The first frame written lands after the input and output latencies reported at
            // this moment (the output's counted from the end of what is queued), plus the
            // hidden path.
            firstWriteRead_ = read_;
            outputZero_ = read_ + std::llround((kInput + kOutput + hidden_) * rate());
        }
        output_.insert(output_.end(), samples.begin(), samples.end());
    }
    double InputLatency() override { return kInput; }
    // What is queued and not yet played, and the output's own latency.
    double OutputLatency() override {
        return kOutput + double(std::int64_t(output_.size()) - (read_ - firstWriteRead_)) / rate();
    }

    void FailAt(std::int64_t frame) { failAt_ = frame; }
    // Gives the input in real time (times speed) rather than at once.
    void Pace(double speed) {
        speed_ = speed;
        due_ = std::chrono::steady_clock::now();
    }
    std::int64_t outputZero() const { return outputZero_; }

    static constexpr double kInput = 0.012;
    static constexpr double kOutput = 0.031;

  private:
    double hidden_;
    std::function<float(std::int64_t)> singer_;
    std::vector<float> output_;
    std::int64_t read_ = 0;
    std::int64_t outputZero_ = 0;
    std::int64_t firstWriteRead_ = 0;
    bool outputStarted_ = false;
    std::int64_t failAt_ = -1;
    double speed_ = 0;
    std::chrono::steady_clock::time_point due_;
};

}  // namespace voxmelo::testing
