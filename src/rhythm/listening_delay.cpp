/*
 * Tracks the smallest gap seen in one listening between the tap-clock time elapsed since the start
 * and the song time the device reports. For example, a start of 10,000, a clock of 10,500 and 300
 * ms played give a delay of 200, which is kept unless a later reading gives less.
 */
#include "rhythm/listening_delay.h"

#include <algorithm>
#include <cmath>

#include "rhythm/tap_clock.h"

namespace voxmelo {

void ListeningDelay::Start(std::int32_t startClock) {
    startClock_ = startClock;
    delay_ = 0;
    known_ = false;
}

void ListeningDelay::Observe(std::int32_t clock, double playedMilliseconds) {
    if (playedMilliseconds <= 0) {
        return;
    }
    // The tap clock turns over every hour.
    std::int64_t elapsed = std::int64_t{clock} - startClock_;
    if (elapsed < 0) {
        elapsed += kMillisecondsPerHour;
    }
    const auto delay = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, elapsed - std::llround(playedMilliseconds)));
    delay_ = known_ ? std::min(delay_, delay) : delay;
    known_ = true;
}

}  // namespace voxmelo
