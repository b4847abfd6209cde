/*
 * Runs a helper program's verbs through the same command-line reading as voxmelo-cli, but picks
 * the verb by its name in the program's own table and ignores the VerbSpec.
 */
#include "cli/helper_main.h"

#include <cstdio>

#include "cli/command_line.h"
#include "workfiles/standard_streams.h"

namespace voxmelo {

int RunHelperProgram(int argc, char** argv, const VerbTable& verbs) {
    ReserveStandardStreams();
    return RunCommandLine(argc, argv, [&](const VerbSpec&, const CliOptions& options) {
        const auto verb = verbs.find(options.verb);
        if (verb == verbs.end()) {
            std::fprintf(stderr, "voxmelo-cli: %s is not run by %s (run voxmelo-cli %s)\n",
                         options.verb.c_str(), argv[0], options.verb.c_str());
            return 2;
        }
        return verb->second(options);
    });
}

}  // namespace voxmelo
