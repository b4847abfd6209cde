#pragma once

#include <cstdint>
#include <vector>

namespace voxmelo {

inline constexpr int kTicksPerQuarter = 480;

// The tempo of every MIDI bar, so that bar lines fall on given times. Song bars may be
// preceded by lead-in bars that carry the time before the first bar.
struct BarTempoMap {
    int beatsPerBar = 4;
    int leadInBars = 0;
    std::vector<std::uint32_t> microsecondsPerQuarter;  // one per MIDI bar, lead-in bars first

    std::int64_t BarTicks() const { return std::int64_t{beatsPerBar} * kTicksPerQuarter; }
    std::int64_t SongBarTick(int bar) const { return (leadInBars + bar) * BarTicks(); }
    std::int64_t EndTick() const {
        return static_cast<std::int64_t>(microsecondsPerQuarter.size()) * BarTicks();
    }
    // The tick that plays at a time in seconds; times past the end continue the last tempo.
    std::int64_t TickAt(double seconds) const;
};

// barStarts: the start of every song bar in seconds, increasing, at least two; the last bar
// lasts as long as the one before it. A first bar after time 0 gets lead-in bars of about its
// own length; one that starts before 0 is shortened to start at 0. Integer tempos are rounded
// so that their error does not add up: every bar line stays within a few microseconds of its
// time. Throws InputError (the message names the bar) for starts that do not increase or a
// bar longer than a MIDI tempo can hold.
BarTempoMap BuildBarTempoMap(const std::vector<double>& barStarts, int beatsPerBar);

}  // namespace voxmelo
