/*
 * Runs the render-notes verb. Under a shared work folder lock it renders the notes practice into
 * the output file or standard output, reports progress as a fraction through a progress line, and
 * prints a summary unless quiet.
 */
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "practice/notes_practice.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunRenderNotes(const CliOptions& options) {
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // The song and the music data are read as one creation left them.
        const WorkFolderLock lock(paths, WorkFolderLock::Access::kShared);
        NotesPracticeResult result;
        {
            // The progress line lives in its own scope so that its closing newline is printed
            // before the summary.
            ProgressLine line("rendering", options.quiet);
            result = RenderNotesPractice(paths, *options.output,
                                         [&](double done) { line.Update(done); });
        }
        if (!options.quiet) {
            // An output of - stands for standard output, and the summary names it that way.
            std::fprintf(stderr, "%d notes over %.1f s of song written to %s\n", result.notes,
                         static_cast<double>(result.frames) / kSongRate,
                         *options.output == "-" ? "standard output" : options.output->c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
