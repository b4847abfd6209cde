#pragma once

#include <optional>
#include <vector>

namespace voxmelo {

// The bars and steps that notes sit on, in seconds of the song: a bar lasts until the next
// one starts, the last as long as the one before it; its steps divide it evenly.
class BarGrid {
  public:
    BarGrid() = default;
    BarGrid(std::vector<double> barStarts, int stepsPerBar);

    int bars() const { return int(starts_.size()); }
    int stepsPerBar() const { return stepsPerBar_; }
    double BarStart(int bar) const { return starts_[std::size_t(bar)]; }
    double BarEnd(int bar) const;
    // The instant step `step` (0 to stepsPerBar, the last the bar's end) of `bar` starts.
    double StepTime(int bar, int step) const;

    struct Step {
        int bar = 0;
        int step = 0;
    };
    // The step that holds the instant, or nothing before the first bar or after the last.
    std::optional<Step> StepAt(double seconds) const;
    // The step whose start lies nearest the instant within `bar` (0 to stepsPerBar).
    int NearestStepBoundary(int bar, double seconds) const;
    // The first bar that ends after the instant (bars() when none does).
    int FirstBarEndingAfter(double seconds) const;

  private:
    std::vector<double> starts_;
    int stepsPerBar_ = 16;
};

}  // namespace voxmelo
