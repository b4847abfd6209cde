#pragma once

#include <cstdint>
#include <vector>

namespace voxmelo {

inline constexpr int kTicksPerQuarter = 480;

// The MIDI bars of a song and the tempo of each. The song's bars may be preceded by a lead-in
// of whole beats: a short bar of the beats that do not fill a bar (a pickup), then whole bars.
struct BarTempoMap {
    int beatsPerBar = 4;
    int leadInBeats = 0;
    // One per MIDI bar, lead-in bars first: its beats and its tempo.
    std::vector<int> barBeats;
    std::vector<std::uint32_t> microsecondsPerQuarter;

    std::int64_t BarTicks() const { return std::int64_t{beatsPerBar} * kTicksPerQuarter; }
    int LeadInBars() const;
    std::int64_t MidiBarTick(std::size_t midiBar) const;
    std::int64_t SongBarTick(int bar) const {
        return std::int64_t{leadInBeats} * kTicksPerQuarter + bar * BarTicks();
    }
    std::int64_t EndTick() const { return MidiBarTick(barBeats.size()); }
    // The tick that plays at a time in seconds; times past the end continue the last tempo.
    std::int64_t TickAt(double seconds) const;
};

// barStarts: the start of every song bar in seconds, increasing, at least two; the last bar
// lasts as long as the one before it. The time before a first bar after time 0 becomes a
// lead-in of whole beats near the first bar's tempo (at least one, at least minLeadInBeats),
// lasting exactly that time; a first bar that starts before 0 is shortened to start at 0.
// Integer tempos are rounded so that their error does not add up: every bar line stays within
// a few microseconds of its time. Throws InputError (the message names the bar) for starts that
// do not increase or a bar longer than a MIDI tempo can hold.
BarTempoMap BuildBarTempoMap(const std::vector<double>& barStarts, int beatsPerBar,
                             int minLeadInBeats = 0);

// One tempo throughout: songBars bars after a lead-in of leadInBeats beats.
BarTempoMap SteadyTempoMap(int songBars, int beatsPerBar, int leadInBeats,
                           std::uint32_t microsecondsPerQuarter);

}  // namespace voxmelo
