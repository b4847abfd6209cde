/*
 * The voxmelo-cli entry point: a verb with a helper program is handed to it by exec with argv
 * unchanged, so the helper reads the same command line; other verbs run here.
 */
#include <string>

#include "cli/command_line.h"
#include "cli/helper_programs.h"
#include "workfiles/standard_streams.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    return RunCommandLine(argc, argv, [&](const VerbSpec& verb, const CliOptions& options) {
        if (!verb.helper.empty()) {
            return ExecHelperProgram(std::string(verb.helper).c_str(), argv);
        }
        ReserveStandardStreams();
        return verb.run(options);
    });
}
