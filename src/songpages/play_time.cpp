/*
 * Formats seconds as m:ss.s text with the tenths cut, and the played / total readout.
 */
#include "songpages/play_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace voxmelo {

std::string PlayTimeText(double seconds) {
    const auto tenths =
        seconds > 0 ? static_cast<std::int64_t>(std::floor(seconds * 10 + 1e-6)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

std::string PlayReadout(double played, double total) {
    return PlayTimeText(played) + " / " + PlayTimeText(total);
}

}  // namespace voxmelo
