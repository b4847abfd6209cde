#include "rhythm/tap_clock.h"

#include <chrono>

namespace voxmelo {

std::int32_t SystemTapClock::MillisecondsInHour() {
    using namespace std::chrono;
    // The system clock counts UTC since its epoch, which starts on a full hour.
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(sinceEpoch.count() % kMillisecondsPerHour);
}

}  // namespace voxmelo
