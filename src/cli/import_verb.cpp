#include <cstdio>

#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "cli/verbs.h"
#include "songimport/recording_input.h"
#include "songimport/song_import.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunImport(const CliOptions& options) {
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "voxmelo-cli: import needs one recording (- for standard input)\n");
        return 2;
    }
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // Standard input is read to its end before the folder is locked, so that a pipe that
        // never ends holds nothing up.
        const auto recording = OpenRecordingInput(options.arguments[0]);
        const WorkFolderLock lock(paths);
        SongImportResult result;
        {
            ProgressLine line("importing", options.quiet);
            result = ImportSong(*recording, paths, [&](double done) { line.Update(done); });
        }
        // What was changed on the way is said even with --quiet.
        for (const std::string& notice : result.notices) {
            std::fprintf(stderr, "%s\n", notice.c_str());
        }
        if (!options.quiet) {
            std::fprintf(stderr,
                         "%s: %d Hz, %d channel(s) -> %s: %.2f s at 44.1 kHz, 16-bit mono%s\n"
                         "The rhythm and music data in %s still belong to the previous song: "
                         "tap the new song and create to replace them.\n",
                         recording->Name().c_str(), result.sourceRate, result.sourceChannels,
                         paths.songPath.c_str(), static_cast<double>(result.frames) / kSongRate,
                         result.dithered ? ", dithered" : "", paths.outDir.c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
