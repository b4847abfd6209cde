#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "recording/recording_plan.h"

namespace voxmelo::recording {

// The click of a take, in frames of the output from its first count-in beat: a high click on
// each bar's first beat, a lower one on the others.
class ClickSchedule {
  public:
    ClickSchedule(const RecordingPlan& plan, int rate);

    int rate() const { return rate_; }
    const RecordingPlan& plan() const { return plan_; }
    // The frame of beat `beat`, 0 being the first beat of the count-in.
    std::int64_t BeatFrame(int beat) const;
    // The frame where bar `bar` starts, 0 being the song's first bar (the count-in's are
    // negative).
    std::int64_t BarFrame(int bar) const;
    // Where the song's bars start, its first to its last.
    std::vector<std::int64_t> SongBarFrames() const;
    // The end of the take: the end of the last bar and a little more for a last held note.
    std::int64_t EndFrame() const;
    // The bar (1 the song's first) playing at frame; 0 or less in the count-in.
    int BarAt(std::int64_t frame) const;

    // The click sound of frames [first, first + out.size()), silence between clicks.
    void Render(std::int64_t first, std::span<float> out) const;

  private:
    RecordingPlan plan_;
    int rate_;
    std::vector<float> barClick_;
    std::vector<float> beatClick_;
};

}  // namespace voxmelo::recording
