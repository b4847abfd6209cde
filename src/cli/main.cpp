#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    const std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo-cli: %s\n%s", error.what(), kCliUsage);
        return 2;
    }
    const std::map<std::string, int (*)(const CliOptions&)> verbs = {
        {"create", RunCreate},   {"thin", RunThin}, {"check", RunCheck},
        {"merge", RunMerge},     {"demo", RunDemo}, {"play", RunPlay},
        {"devices", RunDevices}, {"midi", RunMidi}, {"render-notes", RunRenderNotes},
    };
    const auto verb = verbs.find(options.verb);
    if (verb == verbs.end()) {
        std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.verb.c_str(), kCliUsage);
        return 2;
    }
    return verb->second(options);
}
