/*
 * Turns argv into CliOptions, reports usage errors itself, and answers --version and --help. Any
 * other valid command line goes to the caller's dispatch with its VerbSpec. Every path that
 * printed to standard output ends in CheckedStandardOutput, so a failed write still shows in the
 * exit code.
 */
#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/verb_help.h"

namespace voxmelo {

namespace {

// A full disk or a closed pipe behind standard output must not pass for success.
int CheckedStandardOutput(int code) {
    // errno is cleared first so that a stale value is never reported; when the failure leaves
    // none, EIO is named.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int error = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "standard output: %s\n", std::strerror(error));
        // A failure turns success into 1 but keeps any failing code as it is, so 3 stays 3.
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace

int RunCommandLine(int argc, char** argv, const VerbDispatch& dispatch) {
    CliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "voxmelo-cli: %s\n%s", error.what(), UsageHint(error.verb()).c_str());
        return 2;
    }
    if (options.version) {
        std::printf("voxmelo-cli %s\n", VOXMELO_VERSION);
        return CheckedStandardOutput(0);
    }
    if (options.help) {
        if (options.verb.empty()) {
            std::fputs(GeneralHelp().c_str(), stdout);
        } else if (const VerbSpec* verb = FindVerb(options.verb)) {
            std::fputs(VerbHelp(*verb).c_str(), stdout);
        } else {
            std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.verb.c_str(),
                         UsageHint("").c_str());
            return 2;
        }
        return CheckedStandardOutput(0);
    }
    // FindVerb's result is dereferenced as it stands, because the parse has already refused an
    // unknown verb unless --help or --version was given.
    return CheckedStandardOutput(dispatch(*FindVerb(options.verb), options));
}

}  // namespace voxmelo
