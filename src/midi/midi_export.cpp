#include "midi/midi_export.h"

#include <algorithm>
#include <vector>

#include "midi/bar_tempo_map.h"
#include "midi/smf_writer.h"
#include "musicdata/placed_bars.h"
#include "musicdata/step_notes.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/note_text_reader.h"
#include "musicfiles/settings_file.h"
#include "musicfiles/song_check.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/output_file.h"
#include "workfiles/sample_data.h"

namespace voxmelo {

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int kVoiceChannel = 0;
constexpr int kVoiceProgram = 53;  // General MIDI "Voice Oohs"
constexpr int kVelocity = 96;

// A note in ticks.
struct TickNote {
    std::int64_t start = 0;
    std::int64_t end = 0;
    int key = 0;
};

MidiTrack ConductorTrack(const BarTempoMap& map) {
    MidiTrack track;
    track.events.push_back(TrackNameEvent(0, "Voxmelo song"));
    track.events.push_back(TimeSignatureEvent(0, map.beatsPerBar, 2));
    for (std::size_t bar = 0; bar < map.microsecondsPerQuarter.size(); ++bar) {
        track.events.push_back(TempoEvent(static_cast<std::int64_t>(bar) * map.BarTicks(),
                                          map.microsecondsPerQuarter[bar]));
    }
    track.endTick = map.EndTick();
    return track;
}

MidiTrack VoiceTrack(const std::vector<TickNote>& notes, std::int64_t endTick) {
    // Offs before ons at the same tick, so that a repeated key sounds again.
    std::vector<std::pair<std::int64_t, MidiEvent>> timed;
    for (const TickNote& note : notes) {
        timed.emplace_back(2 * note.start + 1,
                           NoteOnEvent(note.start, kVoiceChannel, note.key, kVelocity));
        timed.emplace_back(2 * note.end, NoteOffEvent(note.end, kVoiceChannel, note.key));
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    MidiTrack track;
    track.events.push_back(TrackNameEvent(0, "Voice"));
    track.events.push_back(ProgramChangeEvent(0, kVoiceChannel, kVoiceProgram));
    for (auto& [order, event] : timed) {
        track.events.push_back(std::move(event));
    }
    track.endTick = endTick;
    return track;
}

// The bars where the creation placed the notes, as a tempo map.
BarTempoMap LoadTempoMap(const WorkPaths& paths, const BeatTable& beats, int stepsPerBar,
                         std::vector<double>& barStarts) {
    if (beats[1] == 0 || beats[2] == 0) {
        throw InputError(paths.beatPath + ": fewer than two taps; tap the bars and create first");
    }
    for (double start : LoadPlacedBarStarts(paths).barStarts) {
        barStarts.push_back(start / kSampleRate);
    }
    try {
        return BuildBarTempoMap(barStarts, stepsPerBar / 4);
    } catch (const InputError& error) {
        throw InputError(paths.beatPath + ": " + error.what());
    }
}

void WriteMidiFile(OutputFile& out, const BarTempoMap& map, const std::vector<TickNote>& notes) {
    std::int64_t end = map.EndTick();
    for (const TickNote& note : notes) {
        end = std::max(end, note.end);
    }
    MidiTrack conductor = ConductorTrack(map);
    conductor.endTick = end;
    out.Write(WriteStandardMidiFile(kTicksPerQuarter, {conductor, VoiceTrack(notes, end)}));
    out.Commit();
}

}  // namespace

MidiExportResult ExportMidi(const WorkPaths& paths, const std::string& outPath) {
    OutputFile out(outPath, WorkFilesOf(paths));
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    std::vector<double> barStarts;
    const BarTempoMap map = LoadTempoMap(paths, beats, stepsPerBar, barStarts);

    const auto music = LoadNoteText(paths, stepsPerBar);
    if (!music) {
        throw InputError(paths.notesPath + ": no music data yet; create it first");
    }
    const std::vector<TextNote>& notes = music->notes;
    const int textBars = music->bars;
    // Music data of another rhythm would sit on the wrong bars, or leave bars without notes.
    if (textBars != static_cast<int>(barStarts.size())) {
        throw InputError(paths.notesPath + ": holds " + std::to_string(textBars) +
                         " bars, but count.bin has taps for " + std::to_string(barStarts.size()) +
                         "; create again");
    }

    const std::int64_t stepTicks = map.BarTicks() / stepsPerBar;
    std::vector<TickNote> tickNotes;
    for (const TextNote& note : notes) {
        const std::int64_t start = map.SongBarTick(note.bar) + note.step * stepTicks;
        tickNotes.push_back({start, start + note.steps * stepTicks, note.key});
    }
    WriteMidiFile(out, map, tickNotes);
    return {static_cast<int>(barStarts.size()), static_cast<int>(notes.size())};
}

MidiExportResult ExportMidiAsSung(const WorkPaths& paths, const std::string& outPath,
                                  const std::function<void(double)>& progress) {
    OutputFile out(outPath, WorkFilesOf(paths));
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    std::vector<double> barStarts;
    const BarTempoMap map = LoadTempoMap(paths, beats, stepsPerBar, barStarts);

    const FileByteSource song(paths.songPath);
    const SongCheck check = CheckSong(song);
    if (check.verdict != SongCheck::Verdict::kAccepted) {
        throw SongRefused(paths.songPath, check);
    }
    const SampleData samples = LocateSampleData(song);
    const int noiseLevel = SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath)).noiseLevel;
    const auto sung = transcription::MakeTranscriber("precise")->Transcribe(
        song, samples.offset, samples.offset + samples.bytes, noiseLevel, progress);
    std::vector<TickNote> tickNotes;
    for (const auto& note : sung.notes) {
        const std::int64_t start = map.TickAt(note.onsetSeconds);
        const std::int64_t end =
            std::max(start + 1, map.TickAt(note.onsetSeconds + note.durationSeconds));
        tickNotes.push_back({start, end, std::clamp(note.semitone, 0, 127)});
    }
    WriteMidiFile(out, map, tickNotes);
    return {static_cast<int>(barStarts.size()), static_cast<int>(tickNotes.size())};
}

}  // namespace voxmelo
