// voxmelo-playback: the verbs of voxmelo-cli that play sound, in a program of their own so that
// only they load Qt. voxmelo-cli runs it with its own command line.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/playback_verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    CliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo-cli: %s\n%s", error.what(), kCliUsage);
        return 2;
    }
    if (options.verb == "play") {
        return RunPlay(options);
    }
    if (options.verb == "devices") {
        return RunDevices(options);
    }
    std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.verb.c_str(), kCliUsage);
    return 2;
}
