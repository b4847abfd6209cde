/*
 * Builds a MIDI tempo map with one tempo per MIDI bar, so that the MIDI bar lines fall on the
 * song's bar start times. Time before the first bar becomes lead-in bars, then each song bar
 * follows, and one extra bar at the length of the last bar closes the map. barBeats and
 * microsecondsPerQuarter run in parallel, one entry per MIDI bar. MidiBarTick and TickAt convert
 * bars and seconds to ticks through them.
 */
#include "midi/bar_tempo_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

constexpr std::uint32_t kSlowestTempo = 0xFFFFFF;  // microseconds per quarter
// A first bar closer to the start than this begins at time 0 without a lead-in.
constexpr double kShortestLeadIn = 0.0005;

// The beats of the lead-in's bars: the part bar first, so that the song's bars keep whole
// bars before them.
std::vector<int> LeadInBarBeats(int leadInBeats, int beatsPerBar) {
    // The part bar comes first: 6 lead-in beats in 4/4 give {2, 4}.
    std::vector<int> beats;
    if (leadInBeats % beatsPerBar != 0) {
        beats.push_back(leadInBeats % beatsPerBar);
    }
    for (int bar = 0; bar < leadInBeats / beatsPerBar; ++bar) {
        beats.push_back(beatsPerBar);
    }
    return beats;
}

}  // namespace

int BarTempoMap::LeadInBars() const {
    return static_cast<int>(LeadInBarBeats(leadInBeats, beatsPerBar).size());
}

std::int64_t BarTempoMap::MidiBarTick(std::size_t midiBar) const {
    std::int64_t tick = 0;
    // Sums the beats of the bars before midiBar; a bar past the map's end stops at its total
    // length.
    for (std::size_t bar = 0; bar < midiBar && bar < barBeats.size(); ++bar) {
        tick += std::int64_t{barBeats[bar]} * kTicksPerQuarter;
    }
    return tick;
}

std::int64_t BarTempoMap::TickAt(double seconds) const {
    double barStart = 0.0;
    std::int64_t barTick = 0;
    // Walks the bars summing their lengths in seconds. A time past the last bar is placed at the
    // last bar's tempo, and a time before zero is clamped to the first tick.
    for (std::size_t bar = 0; bar < microsecondsPerQuarter.size(); ++bar) {
        const double quarter = microsecondsPerQuarter[bar] * 1e-6;
        const double barEnd = barStart + quarter * barBeats[bar];
        if (seconds < barEnd || bar + 1 == microsecondsPerQuarter.size()) {
            const double into = std::max(0.0, seconds - barStart) / quarter * kTicksPerQuarter;
            return barTick + std::llround(into);
        }
        barStart = barEnd;
        barTick += std::int64_t{barBeats[bar]} * kTicksPerQuarter;
    }
    return 0;
}

BarTempoMap BuildBarTempoMap(const std::vector<double>& barStarts, int beatsPerBar,
                             int minLeadInBeats) {
    if (barStarts.size() < 2) {
        throw InputError("the rhythm needs at least two bars");
    }
    for (std::size_t bar = 1; bar < barStarts.size(); ++bar) {
        // Written as a negation so that a NaN start is refused too.
        if (!(barStarts[bar] > barStarts[bar - 1])) {
            throw InputError("bar " + std::to_string(bar + 1) +
                             " does not start after the bar before it");
        }
    }
    if (barStarts[1] <= 0.0) {
        throw InputError("bar 2 starts before the song");
    }
    BarTempoMap map;
    map.beatsPerBar = beatsPerBar;
    // The end of every MIDI bar in seconds.
    std::vector<double> ends;
    const double firstStart = barStarts[0];
    if (firstStart >= kShortestLeadIn) {
        const double firstBeat = (barStarts[1] - barStarts[0]) / beatsPerBar;
        // The lead-in is the rounded number of first-bar beats that fit before the first bar, at
        // least 1 and at least minLeadInBeats. Starts 1.5 and 3.5 in 4/4 give a 0.5 s beat, so 3
        // beats and barBeats {3}.
        map.leadInBeats =
            std::max({1, minLeadInBeats, static_cast<int>(std::lround(firstStart / firstBeat))});
        map.barBeats = LeadInBarBeats(map.leadInBeats, beatsPerBar);
        int beats = 0;
        for (int bar : map.barBeats) {
            beats += bar;
            // Ends are spread in proportion to beats, so every lead-in beat has the same length.
            ends.push_back(firstStart * beats / map.leadInBeats);
        }
    }
    ends.insert(ends.end(), barStarts.begin() + 1, barStarts.end());
    // The extra bar repeats the last bar's length, so the last song bar has an end.
    ends.push_back(barStarts.back() + (barStarts.back() - barStarts[barStarts.size() - 2]));
    // The song bars and the closing bar each get a full bar of beats.
    map.barBeats.resize(ends.size(), beatsPerBar);

    const int leadInBars = map.LeadInBars();
    std::int64_t written = 0;  // microseconds covered by the tempos so far
    for (std::size_t bar = 0; bar < ends.size(); ++bar) {
        // Worked from the end time minus what the rounded tempos already cover, so each bar
        // absorbs the rounding of the bars before it and the error does not build up.
        const double quarter = (ends[bar] * 1e6 - static_cast<double>(written)) / map.barBeats[bar];
        // The limit is the largest value a three-byte MIDI tempo can hold.
        if (quarter > kSlowestTempo) {
            // Lead-in bars give numbers of 0 or less and are reported as the lead-in.
            const int songBar = static_cast<int>(bar) - leadInBars + 1;
            throw InputError((songBar >= 1 ? "bar " + std::to_string(songBar) : "the lead-in") +
                             " is too long for a MIDI tempo");
        }
        const auto tempo =
            static_cast<std::uint32_t>(std::max<long long>(1, std::llround(quarter)));
        map.microsecondsPerQuarter.push_back(tempo);
        written += std::int64_t{tempo} * map.barBeats[bar];
    }
    return map;
}

// The same tempo for every bar, lead-in included, with no bar start times needed.
BarTempoMap SteadyTempoMap(int songBars, int beatsPerBar, int leadInBeats,
                           std::uint32_t microsecondsPerQuarter) {
    BarTempoMap map;
    map.beatsPerBar = beatsPerBar;
    map.leadInBeats = leadInBeats;
    map.barBeats = LeadInBarBeats(leadInBeats, beatsPerBar);
    map.barBeats.resize(map.barBeats.size() + std::size_t(songBars), beatsPerBar);
    map.microsecondsPerQuarter.assign(map.barBeats.size(), microsecondsPerQuarter);
    return map;
}

}  // namespace voxmelo
