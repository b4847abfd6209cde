// voxmelo-cli bars [--root DIR] (--find | --follow N) [--write]: the bar starts of the song, found
// from the singing or followed from the first taps, and count.bin replaced by them.
#include <cstdio>

#include "bars/work_folder_bars.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "cli/verbs.h"
#include "workfiles/output_file.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

int RunBars(const CliOptions& options) {
    if (options.find == (options.follow > 0)) {
        std::fprintf(stderr, "voxmelo-cli: bars needs --find or --follow N, one of them\n");
        return 2;
    }
    return ReportingErrors([&] {
        // The bar starts go to standard output; closed, nothing is found or written.
        GuardOutputPath("-", BuildWorkPaths(options.root));
        std::vector<double> starts;
        {
            ProgressLine line("finding the bars", options.quiet);
            starts =
                bars::WorkFolderBars({BuildWorkPaths(options.root), options.follow, options.write},
                                     [&](double done) { line.Update(done); });
        }
        for (double start : starts) {
            std::printf("%.3f\n", start);
        }
        return 0;
    });
}

}  // namespace voxmelo
