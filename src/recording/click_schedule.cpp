#include "recording/click_schedule.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voxmelo::recording {

namespace {

// A struck tone that starts at full level, so that a click heard back has a sharp onset.
std::vector<float> ClickSound(double frequency, int rate) {
    const int length = rate * 30 / 1000;
    std::vector<float> sound(std::size_t(length), 0.0f);
    const double decay = 0.006 * rate;
    for (int i = 0; i < length; ++i) {
        sound[std::size_t(i)] = static_cast<float>(
            0.5 * std::exp(-i / decay) * std::sin(2 * std::numbers::pi * frequency * i / rate));
    }
    return sound;
}

// The tail after the last bar, for a note held over its end.
constexpr double kTailSeconds = 0.5;

}  // namespace

ClickSchedule::ClickSchedule(const RecordingPlan& plan, int rate)
    : plan_(plan),
      rate_(rate),
      barClick_(ClickSound(1760, rate)),
      beatClick_(ClickSound(1320, rate)) {}

std::int64_t ClickSchedule::BeatFrame(int beat) const {
    return std::llround(beat * 60.0 / plan_.tempo * rate_);
}

std::int64_t ClickSchedule::BarFrame(int bar) const {
    return BeatFrame((bar + plan_.countInBars) * plan_.beatsPerBar);
}

std::vector<std::int64_t> ClickSchedule::SongBarFrames() const {
    std::vector<std::int64_t> frames;
    for (int bar = 0; bar < plan_.bars; ++bar) {
        frames.push_back(BarFrame(bar));
    }
    return frames;
}

std::int64_t ClickSchedule::EndFrame() const {
    return BarFrame(plan_.bars) + std::llround(kTailSeconds * rate_);
}

int ClickSchedule::BarAt(std::int64_t frame) const {
    const double beats = double(frame) / rate_ * plan_.tempo / 60.0;
    return int(std::floor(beats / plan_.beatsPerBar)) - plan_.countInBars + 1;
}

void ClickSchedule::Render(std::int64_t first, std::span<float> out) const {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::int64_t end = first + std::int64_t(out.size());
    const int beats = (plan_.countInBars + plan_.bars) * plan_.beatsPerBar;
    // The clicks that sound in the block: those that start in it or began shortly before.
    const double beatFrames = 60.0 / plan_.tempo * rate_;
    const int from = std::max(0, int(std::floor((first - double(barClick_.size())) / beatFrames)));
    for (int beat = from; beat < beats; ++beat) {
        const std::int64_t start = BeatFrame(beat);
        if (start >= end) {
            break;
        }
        const std::vector<float>& sound = beat % plan_.beatsPerBar == 0 ? barClick_ : beatClick_;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            const std::int64_t frame = start + std::int64_t(i);
            if (frame >= first && frame < end) {
                out[std::size_t(frame - first)] += sound[i];
            }
        }
    }
}

}  // namespace voxmelo::recording
