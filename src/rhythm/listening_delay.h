#pragma once

#include <cstdint>

namespace voxmelo {

// The delay between the start of a listening, on the tap clock, and the song the sound device
// reports as played: what a tap is corrected by, so that it falls where the singer heard the
// beat. The device reports its played position in steps, always somewhat behind; the smallest
// delay seen is the closest to the truth.
class ListeningDelay {
  public:
    // A new listening that started at startClock (the tap clock), with no reading yet.
    void Start(std::int32_t startClock);
    // A reading: the tap clock now and how much of the song the device reports as played.
    // Readings before the device reports any sound tell nothing and are passed over.
    void Observe(std::int32_t clock, double playedMilliseconds);
    // The smallest delay seen in this listening; 0 before the first reading.
    std::int32_t Milliseconds() const { return known_ ? delay_ : 0; }

  private:
    std::int32_t startClock_ = 0;
    std::int32_t delay_ = 0;
    bool known_ = false;
};

}  // namespace voxmelo
