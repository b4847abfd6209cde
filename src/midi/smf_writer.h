#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxmelo {

// One event of a track at an absolute tick: a channel message or a meta event, its bytes as
// they appear in the file after the delta time.
struct MidiEvent {
    std::int64_t tick = 0;
    std::vector<std::uint8_t> bytes;
};

struct MidiTrack {
    std::vector<MidiEvent> events;  // in file order; ticks never decrease
    std::int64_t endTick = 0;       // where the end-of-track event goes (at least the last tick)
};

MidiEvent TrackNameEvent(std::int64_t tick, const std::string& name);
// Microseconds per quarter note, 1 to 0xFFFFFF.
MidiEvent TempoEvent(std::int64_t tick, std::uint32_t microsecondsPerQuarter);
// numerator / 2^denominatorPower, a click every quarter, 8 32nds per quarter.
MidiEvent TimeSignatureEvent(std::int64_t tick, int numerator, int denominatorPower);
// fifths: -7 (seven flats) to 7 (seven sharps).
MidiEvent KeySignatureEvent(std::int64_t tick, int fifths, bool minor);
MidiEvent ProgramChangeEvent(std::int64_t tick, int channel, int program);
MidiEvent NoteOnEvent(std::int64_t tick, int channel, int key, int velocity);
MidiEvent NoteOffEvent(std::int64_t tick, int channel, int key);

// A Standard MIDI File of format 1 with the given ticks per quarter note. Throws
// std::invalid_argument for events out of order or a value the format cannot hold.
std::vector<std::uint8_t> WriteStandardMidiFile(int ticksPerQuarter,
                                                const std::vector<MidiTrack>& tracks);

}  // namespace voxmelo
