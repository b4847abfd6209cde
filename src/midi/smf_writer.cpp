/*
 * Produces the bytes of a format 1 Standard MIDI File. Each event builder checks its values,
 * throwing std::invalid_argument when one is out of range, and returns a MidiEvent that holds an
 * absolute tick and the bytes that follow the delta time. WriteStandardMidiFile writes the MThd
 * header and then hands each track to PutTrack. PutTrack turns the absolute ticks into delta
 * times, adds the end-of-track event and prefixes the MTrk chunk with its length.
 */
#include "midi/smf_writer.h"

#include <algorithm>
#include <stdexcept>

namespace voxmelo {

namespace {

// Writes the low `bytes` bytes of value, most significant first; 480 in two bytes gives 0x01 0xE0.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Delta times and lengths are variable-length quantities: seven bits a byte, high bit set on
// all bytes but the last; at most four bytes.
void PutVariableLength(std::vector<std::uint8_t>& out, std::uint64_t value) {
    // 0x0FFFFFFF is the largest value that four groups of seven bits can hold.
    if (value > 0x0FFFFFFF) {
        throw std::invalid_argument("a MIDI delta time or length beyond 0x0FFFFFFF");
    }
    std::uint8_t groups[4];
    int count = 0;
    // The do-while loop makes a zero produce one 0x00 byte rather than nothing.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    // The groups are collected low first and written high first, each with the continuation bit
    // except the last; 480 gives groups 0x60 and 0x03, written as 0x83 0x60.
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// A meta event is 0xFF, its type, the data length as a variable-length quantity, and then the
// data.
MidiEvent MetaEvent(std::int64_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    MidiEvent event{tick, {0xFF, type}};
    PutVariableLength(event.bytes, data.size());
    event.bytes.insert(event.bytes.end(), data.begin(), data.end());
    return event;
}

std::uint8_t DataByte(int value) {
    if (value < 0 || value > 127) {
        throw std::invalid_argument("a MIDI data byte outside 0 to 127");
    }
    return static_cast<std::uint8_t>(value);
}

std::uint8_t Status(int kind, int channel) {
    if (channel < 0 || channel > 15) {
        throw std::invalid_argument("a MIDI channel outside 0 to 15");
    }
    // The message kind fills the high nibble and the channel the low one; for example, 0x90 with
    // channel 0 gives 0x90.
    return static_cast<std::uint8_t>(kind | channel);
}

void PutTrack(std::vector<std::uint8_t>& out, const MidiTrack& track) {
    std::vector<std::uint8_t> body;
    std::int64_t at = 0;
    for (const MidiEvent& event : track.events) {
        // A delta time cannot be negative, so one earlier event makes the whole file fail rather
        // than be written wrong.
        if (event.tick < at) {
            throw std::invalid_argument("MIDI events out of order");
        }
        PutVariableLength(body, static_cast<std::uint64_t>(event.tick - at));
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        at = event.tick;
    }
    // When endTick lies before the last event, the end-of-track delta is 0 rather than negative.
    PutVariableLength(body, static_cast<std::uint64_t>(std::max(track.endTick, at) - at));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length is known only after the body is built, which is why the body is assembled
    // in its own buffer first.
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

MidiEvent TrackNameEvent(std::int64_t tick, const std::string& name) {
    return MetaEvent(tick, 0x03, std::vector<std::uint8_t>(name.begin(), name.end()));
}

MidiEvent TempoEvent(std::int64_t tick, std::uint32_t microsecondsPerQuarter) {
    if (microsecondsPerQuarter < 1 || microsecondsPerQuarter > 0xFFFFFF) {
        throw std::invalid_argument("a MIDI tempo outside 1 to 0xFFFFFF microseconds");
    }
    std::vector<std::uint8_t> data;
    PutBigEndian(data, microsecondsPerQuarter, 3);
    return MetaEvent(tick, 0x51, data);
}

MidiEvent TimeSignatureEvent(std::int64_t tick, int numerator, int denominatorPower) {
    return MetaEvent(tick, 0x58, {DataByte(numerator), DataByte(denominatorPower), 24, 8});
}

MidiEvent KeySignatureEvent(std::int64_t tick, int fifths, bool minor) {
    if (fifths < -7 || fifths > 7) {
        throw std::invalid_argument("a key signature has -7 to 7 fifths");
    }
    return MetaEvent(
        tick, 0x59, {static_cast<std::uint8_t>(fifths), minor ? std::uint8_t{1} : std::uint8_t{0}});
}

MidiEvent ProgramChangeEvent(std::int64_t tick, int channel, int program) {
    return {tick, {Status(0xC0, channel), DataByte(program)}};
}

MidiEvent NoteOnEvent(std::int64_t tick, int channel, int key, int velocity) {
    return {tick, {Status(0x90, channel), DataByte(key), DataByte(velocity)}};
}

MidiEvent NoteOffEvent(std::int64_t tick, int channel, int key) {
    // Note-offs carry velocity 64.
    return {tick, {Status(0x80, channel), DataByte(key), 64}};
}

std::vector<std::uint8_t> WriteStandardMidiFile(int ticksPerQuarter,
                                                const std::vector<MidiTrack>& tracks) {
    // Ticks per quarter must leave the top bit of the division clear, and the track count must fit
    // the 16-bit field.
    if (ticksPerQuarter < 1 || ticksPerQuarter > 0x7FFF || tracks.size() > 0xFFFF) {
        throw std::invalid_argument("a MIDI header value out of range");
    }
    // The header chunk has length 6 and format 1; the track count and division follow.
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBigEndian(out, static_cast<std::uint32_t>(ticksPerQuarter), 2);
    for (const MidiTrack& track : tracks) {
        PutTrack(out, track);
    }
    return out;
}

}  // namespace voxmelo
