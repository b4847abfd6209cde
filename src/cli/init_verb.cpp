/*
 * Writes an empty work folder at the first argument and, unless quiet, says so on stderr; engine
 * errors go through ReportingErrors.
 */
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "musicfiles/demo_work_folder.h"

namespace voxmelo {

int RunInit(const CliOptions& options) {
    return ReportingErrors([&] {
        WriteEmptyWorkFolder(options.arguments[0]);
        if (!options.quiet) {
            std::fprintf(stderr, "empty work folder written to %s; import a song into it\n",
                         options.arguments[0].c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
