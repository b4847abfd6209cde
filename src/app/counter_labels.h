#pragma once

#include <cstdint>

class QLabel;
class QWidget;

namespace voxmelo {

class DialogControls;

// The labels to the right of the three counters (the song's length, where the page starts,
// the page) with their times, and the counters' tips: the length as the header states it and
// as the file holds it, in bytes and as a time; where the page starts; how many pages there are.
class CounterLabels {
  public:
    // Beside the boxes of `controls`; `area` (the original dialog's area) grows to hold them.
    CounterLabels(const DialogControls& controls, QWidget& area);

    void ShowLength(std::uint32_t stated, std::uint64_t onDisk);
    void ShowPage(int page, int lastPage);

  private:
    const DialogControls& controls_;
    QLabel* labels_[3] = {};
};

}  // namespace voxmelo
