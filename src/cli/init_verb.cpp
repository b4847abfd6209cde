#include <cstdio>

#include "cli/error_report.h"
#include "cli/verbs.h"
#include "musicfiles/demo_work_folder.h"

namespace voxmelo {

int RunInit(const CliOptions& options) {
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "voxmelo-cli: init needs the folder to make a work folder in\n");
        return 2;
    }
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
