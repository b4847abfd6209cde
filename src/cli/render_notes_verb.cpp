#include <cstdio>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "practice/notes_practice.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunRenderNotes(const CliOptions& options) {
    return ReportingErrors([&] {
        const NotesPracticeResult result =
            RenderNotesPractice(BuildWorkPaths(options.root), *options.output);
        if (!options.quiet) {
            std::fprintf(stderr, "%d notes over %.1f s of song written to %s\n", result.notes,
                         static_cast<double>(result.frames) / 44100.0, options.output->c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
