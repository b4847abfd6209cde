#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/helper_programs.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kCliUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("voxmelo-cli %s\n", VOXMELO_VERSION);
            return 0;
        }
    }
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo-cli: %s\n%s", error.what(), kCliUsage);
        return 2;
    }
    if (const char* helper = HelperProgramFor(options.verb.c_str())) {
        return ExecHelperProgram(helper, argv);
    }
    const std::map<std::string, int (*)(const CliOptions&)> verbs = {
        {"create", RunCreate}, {"thin", RunThin},
        {"check", RunCheck},   {"merge", RunMerge},
        {"demo", RunDemo},     {"midi", RunMidi},
        {"init", RunInit},     {"render-notes", RunRenderNotes},
    };
    const auto verb = verbs.find(options.verb);
    if (verb == verbs.end()) {
        std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.verb.c_str(), kCliUsage);
        return 2;
    }
    return verb->second(options);
}
