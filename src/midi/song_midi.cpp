/*
 * Turns a bar tempo map and tick notes into MIDI file bytes with two tracks. The conductor track
 * carries the title, an optional key signature, and a time signature or tempo event only at bars
 * where that value changes from the bar before. The voice track sorts every note-on and note-off
 * into one stream. Both tracks end at the same tick: the map's end or the latest note end,
 * whichever is later.
 */
#include "midi/song_midi.h"

#include <algorithm>

#include "midi/smf_writer.h"

namespace voxmelo {

namespace {

constexpr int kVoiceChannel = 0;
constexpr int kVoiceProgram = 53;  // General MIDI "Voice Oohs"
constexpr int kVelocity = 96;

MidiTrack ConductorTrack(const BarTempoMap& map, const SongMidiHeader& header) {
    MidiTrack track;
    track.events.push_back(TrackNameEvent(0, header.title));
    if (header.keyFifths) {
        track.events.push_back(KeySignatureEvent(0, *header.keyFifths, header.minor));
    }
    // Both values start at 0, so the first bar's beats and tempo are written unless they are
    // themselves 0.
    int beats = 0;
    std::uint32_t tempo = 0;
    // Indexes barBeats with the same index, so the map must hold one entry per bar in both
    // vectors.
    for (std::size_t bar = 0; bar < map.microsecondsPerQuarter.size(); ++bar) {
        const std::int64_t tick = map.MidiBarTick(bar);
        if (map.barBeats[bar] != beats) {
            beats = map.barBeats[bar];
            // A denominator power of 2 makes every bar count quarter notes, with one time
            // signature per change, such as a pickup bar.
            track.events.push_back(TimeSignatureEvent(tick, beats, 2));
        }
        if (map.microsecondsPerQuarter[bar] != tempo) {
            tempo = map.microsecondsPerQuarter[bar];
            track.events.push_back(TempoEvent(tick, tempo));
        }
    }
    return track;
}

MidiTrack VoiceTrack(const std::vector<TickNote>& notes) {
    std::vector<std::pair<std::int64_t, MidiEvent>> timed;
    for (const TickNote& note : notes) {
        // An on sorts at 2 × tick + 1 and an off at 2 × tick, so at a shared tick every off comes
        // first. A note ending at 960 sorts at 1920 and the next note starting at 960 sorts at
        // 1921, so that note sounds again.
        timed.emplace_back(2 * note.start + 1,
                           NoteOnEvent(note.start, kVoiceChannel, note.key, kVelocity));
        timed.emplace_back(2 * note.end, NoteOffEvent(note.end, kVoiceChannel, note.key));
    }
    // A stable sort keeps the input order among events with the same key.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    MidiTrack track;
    track.events.push_back(TrackNameEvent(0, "Voice"));
    track.events.push_back(ProgramChangeEvent(0, kVoiceChannel, kVoiceProgram));
    for (auto& [order, event] : timed) {
        track.events.push_back(std::move(event));
    }
    return track;
}

}  // namespace

std::vector<std::uint8_t> SongMidiFile(const BarTempoMap& map, const std::vector<TickNote>& notes,
                                       const SongMidiHeader& header) {
    // The end tick starts at the map's end and grows to any later note end, so no note-off falls
    // after the end of a track.
    std::int64_t end = map.EndTick();
    for (const TickNote& note : notes) {
        end = std::max(end, note.end);
    }
    MidiTrack conductor = ConductorTrack(map, header);
    MidiTrack voice = VoiceTrack(notes);
    conductor.endTick = end;
    voice.endTick = end;
    return WriteStandardMidiFile(kTicksPerQuarter, {conductor, voice});
}

}  // namespace voxmelo
