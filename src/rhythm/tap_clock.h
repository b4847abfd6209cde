#pragma once

#include <cstdint>

namespace voxmelo {

inline constexpr std::int32_t kMillisecondsPerHour = 3600000;

// The tap clock: milliseconds within the hour of the current time (UTC), 0 to 3,599,999.
class TapClock {
  public:
    virtual ~TapClock() = default;
    virtual std::int32_t MillisecondsInHour() = 0;
};

// (minute × 60 + second) × 1000 + millisecond.
constexpr std::int32_t TapClockValue(int minute, int second, int millisecond) {
    return (minute * 60 + second) * 1000 + millisecond;
}

// The system's clock.
class SystemTapClock final : public TapClock {
  public:
    std::int32_t MillisecondsInHour() override;
};

}  // namespace voxmelo
