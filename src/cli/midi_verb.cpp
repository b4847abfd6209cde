#include <cstdio>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "midi/midi_export.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunMidi(const CliOptions& options) {
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // The rhythm and the music data are read as one creation left them.
        const WorkFolderLock lock(paths, WorkFolderLock::Access::kShared);
        MidiExportResult result;
        if (options.asSung) {
            ProgressLine line("transcribing", options.quiet);
            result =
                ExportMidiAsSung(paths, *options.output, [&](double done) { line.Update(done); });
        } else {
            result = ExportMidi(paths, *options.output);
        }
        if (!options.quiet) {
            std::fprintf(stderr, "%d notes in %d bars written to %s\n", result.notes, result.bars,
                         *options.output == "-" ? "standard output" : options.output->c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
