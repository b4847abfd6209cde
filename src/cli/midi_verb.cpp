/*
 * Writes the work folder's music as a MIDI file under a shared lock. With --as-sung the song is
 * transcribed and given an estimated key; otherwise the music data is exported with a steady tempo
 * or a tempo per bar. Unless quiet, the counts of notes and bars are reported.
 */
#include <cstdio>
#include <optional>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "export/export_writers.h"
#include "export/key_estimate.h"
#include "export/work_folder_export.h"
#include "midi/midi_export.h"
#include "notemodel/music_data_files.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunMidi(const CliOptions& options) {
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // The rhythm and the music data are read as one creation left them.
        const WorkFolderLock lock(paths, WorkFolderLock::Access::kShared);
        int notes = 0;
        int bars = 0;
        if (options.asSung) {
            // The key of the music data, when there is music data.
            std::optional<KeySignature> key;
            try {
                // The key is only a best guess: music data that is missing or unreadable raises
                // InputError or FileError, which is dropped, so the export runs with no key.
                key = EstimateKey(MusicDataFiles(paths).Load().notes());
            } catch (const InputError&) {
            } catch (const FileError&) {
            }
            ProgressLine line("transcribing", options.quiet);
            const MidiExportResult result = ExportMidiAsSung(
                paths, *options.output, [&](double done) { line.Update(done); },
                key ? std::optional<int>(key->fifths) : std::nullopt, key && key->minor);
            notes = result.notes;
            bars = result.bars;
        } else {
            const ExportOptions exportOptions{options.steadyTempo ? MidiTempo::kSteady
                                                                  : MidiTempo::kBars};
            const ExportResult result =
                ExportWorkFolder(paths, MidiWriter(), exportOptions, *options.output);
            // Pickup notes are counted with the rest, so 12 notes plus 2 pickup notes report 14.
            notes = result.notes + result.pickupNotes;
            bars = result.bars;
        }
        if (!options.quiet) {
            // An output of "-" is named as standard output in the report.
            std::fprintf(stderr, "%d notes in %d bars written to %s\n", notes, bars,
                         *options.output == "-" ? "standard output" : options.output->c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
