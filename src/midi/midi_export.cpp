/*
 * Exports the sung melody as MIDI. It loads the tap table and the placed bar starts, converting
 * each start from a song-rate position to seconds, and builds a tempo map with stepsPerBar / 4
 * beats per bar (16 steps give 4 beats). After the song passes CheckSong, it transcribes the song
 * with the "precise" transcriber and turns each note's onset and end into ticks on that map. It
 * writes the file through OutputFile and commits it last, so an exception at any earlier step
 * leaves nothing written.
 */
#include "midi/midi_export.h"

#include <algorithm>
#include <vector>

#include "analysis/placed_bars.h"
#include "midi/bar_tempo_map.h"
#include "midi/song_midi.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "musicfiles/song_check.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/output_file.h"
#include "workfiles/sample_data.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

MidiExportResult ExportMidiAsSung(const WorkPaths& paths, const std::string& outPath,
                                  const std::function<void(double)>& progress,
                                  std::optional<int> keyFifths, bool minor) {
    OutputFile out(outPath, paths);
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    // Entry 0 is not a tap, so entries 1 and 2 hold the first two taps; a zero in either means
    // there are fewer than two.
    if (beats[1] == 0 || beats[2] == 0) {
        throw InputError(paths.beatPath + ": fewer than two taps; tap the bars and create first");
    }
    std::vector<double> barStarts;
    for (double start : LoadPlacedBarStarts(paths).barStarts) {
        barStarts.push_back(start / kSongRate);
    }
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    BarTempoMap map;
    try {
        map = BuildBarTempoMap(barStarts, stepsPerBar / 4);
    } catch (const InputError& error) {
        // The builder's message names only the bar, so the tap file's path is put in front of it.
        throw InputError(paths.beatPath + ": " + error.what());
    }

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
        // A note shorter than one tick still gets one tick, so its off follows its on; for
        // example, start and end both at tick 960 become 960 to 961.
        const std::int64_t end =
            std::max(start + 1, map.TickAt(note.onsetSeconds + note.durationSeconds));
        // Clamping to 0 to 127 keeps the key inside the range that NoteOnEvent accepts, so a note
        // outside it cannot abort the export.
        tickNotes.push_back({start, end, std::clamp(note.semitone, 0, 127)});
    }
    out.Write(SongMidiFile(map, tickNotes, {WorkFolderTitle(paths), keyFifths, minor}));
    out.Commit();
    // The bar count is the number of placed bar starts; the note count includes every transcribed
    // note, since none are dropped.
    return {static_cast<int>(barStarts.size()), static_cast<int>(tickNotes.size())};
}

}  // namespace voxmelo
