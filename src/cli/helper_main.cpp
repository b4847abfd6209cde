#include "cli/helper_main.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace voxmelo {

int RunHelperProgram(int argc, char** argv, const VerbTable& verbs) {
    CliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo-cli: %s\n%s", error.what(), kCliUsage);
        return 2;
    }
    const auto verb = verbs.find(options.verb);
    if (verb == verbs.end()) {
        std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.verb.c_str(), kCliUsage);
        return 2;
    }
    return verb->second(options);
}

}  // namespace voxmelo
