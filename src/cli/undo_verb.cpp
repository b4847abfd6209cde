// voxmelo-cli undo [--root DIR]: the set of files the last creation replaced put back.
#include <cstdio>

#include "cli/error_report.h"
#include "cli/verbs.h"
#include "creationundo/creation_undo.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunUndo(const CliOptions& options) {
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        const WorkFolderLock lock(paths);
        UndoLastCreation(paths, lock);
        if (!options.quiet) {
            std::fprintf(stderr,
                         "count.bin, voice1.bin, voice2.bin and s_wave3.wav are back as they "
                         "were; undo again to go forward\n");
        }
        return 0;
    });
}

}  // namespace voxmelo
