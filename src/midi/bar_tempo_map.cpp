#include "midi/bar_tempo_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

constexpr std::uint32_t kSlowestTempo = 0xFFFFFF;  // microseconds per quarter
// A first bar closer to the start than this begins at time 0 without a lead-in bar.
constexpr double kShortestLeadIn = 0.0005;

}  // namespace

std::int64_t BarTempoMap::TickAt(double seconds) const {
    double barStart = 0.0;
    for (std::size_t bar = 0; bar < microsecondsPerQuarter.size(); ++bar) {
        const double quarter = microsecondsPerQuarter[bar] * 1e-6;
        const double barEnd = barStart + quarter * beatsPerBar;
        if (seconds < barEnd || bar + 1 == microsecondsPerQuarter.size()) {
            const double into = std::max(0.0, seconds - barStart) / quarter * kTicksPerQuarter;
            return static_cast<std::int64_t>(bar) * BarTicks() + std::llround(into);
        }
        barStart = barEnd;
    }
    return 0;
}

BarTempoMap BuildBarTempoMap(const std::vector<double>& barStarts, int beatsPerBar) {
    if (barStarts.size() < 2) {
        throw InputError("the rhythm needs at least two bars");
    }
    for (std::size_t bar = 1; bar < barStarts.size(); ++bar) {
        if (!(barStarts[bar] > barStarts[bar - 1])) {
            throw InputError("bar " + std::to_string(bar + 1) +
                             " does not start after the bar before it");
        }
    }
    if (barStarts[1] <= 0.0) {
        throw InputError("bar 2 starts before the song");
    }
    // The end of every MIDI bar in seconds.
    std::vector<double> ends;
    const double firstStart = barStarts[0];
    const double firstLength = barStarts[1] - barStarts[0];
    int leadInBars = 0;
    if (firstStart >= kShortestLeadIn) {
        leadInBars = std::max(1, static_cast<int>(std::lround(firstStart / firstLength)));
        for (int bar = 1; bar <= leadInBars; ++bar) {
            ends.push_back(firstStart * bar / leadInBars);
        }
    }
    ends.insert(ends.end(), barStarts.begin() + 1, barStarts.end());
    ends.push_back(barStarts.back() + (barStarts.back() - barStarts[barStarts.size() - 2]));

    BarTempoMap map;
    map.beatsPerBar = beatsPerBar;
    map.leadInBars = leadInBars;
    std::int64_t written = 0;  // microseconds covered by the tempos so far
    for (std::size_t bar = 0; bar < ends.size(); ++bar) {
        const double quarter = (ends[bar] * 1e6 - static_cast<double>(written)) / beatsPerBar;
        if (quarter > kSlowestTempo) {
            const int songBar = static_cast<int>(bar) - leadInBars + 1;
            throw InputError((songBar >= 1 ? "bar " + std::to_string(songBar) : "the lead-in") +
                             " is too long for a MIDI tempo");
        }
        const auto tempo =
            static_cast<std::uint32_t>(std::max<long long>(1, std::llround(quarter)));
        map.microsecondsPerQuarter.push_back(tempo);
        written += std::int64_t{tempo} * beatsPerBar;
    }
    return map;
}

}  // namespace voxmelo
