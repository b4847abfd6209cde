// voxmelo-cli score [--root DIR] -o FILE.musicxml|FILE.mxl: the music data as a score.
#include <array>
#include <cstdio>
#include <string_view>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "export/export_writer.h"
#include "export/work_folder_export.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunScore(const CliOptions& options) {
    constexpr std::array<std::string_view, 2> kScoreWriters = {"mxl", "musicxml"};
    // The writer is picked by the output's file ending, among these two ids only; a path with no
    // matching ending gives nullptr.
    const ExportWriter* writer = WriterForPath(*options.output, kScoreWriters);
    // An unknown ending is a usage error with exit 2, reported before the work folder is touched;
    // only - may go on without a writer.
    if (writer == nullptr && *options.output != "-") {
        std::fprintf(stderr,
                     "voxmelo-cli: score writes FILE.musicxml (or .xml) or FILE.mxl, not %s\n",
                     options.output->c_str());
        return 2;
    }
    if (writer == nullptr) {
        // Standard output has no file ending, so it gets MusicXML.
        writer = WriterWithId("musicxml");
    }
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // A shared lock lets the export read the song and music data while no creation is changing
        // them.
        const WorkFolderLock lock(paths, WorkFolderLock::Access::kShared);
        const ExportResult result = ExportWorkFolder(paths, *writer, {}, *options.output);
        if (!options.quiet) {
            // The pickup clause appears only when there are pickup notes; for example, 3 pickup
            // notes add " and 3 in the pickup".
            std::fprintf(
                stderr, "%d notes in %d bars%s written to %s\n", result.notes, result.bars,
                result.pickupNotes > 0
                    ? (" and " + std::to_string(result.pickupNotes) + " in the pickup").c_str()
                    : "",
                *options.output == "-" ? "standard output" : options.output->c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
