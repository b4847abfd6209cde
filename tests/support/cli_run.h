#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"

namespace voxmelo::testing {

// How a finished command ended and what it printed.
struct CliRun {
    int exitCode;  // -1 when a signal ended it
    std::string out;
    std::string err;
};

// The whole text of a file, empty when there is none.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command with stdout and stderr caught in files of scratch.
inline CliRun RunCommand(const TempDir& scratch, const std::string& command) {
    const std::string out = scratch.File("stdout.txt");
    const std::string err = scratch.File("stderr.txt");
    const int status = std::system((command + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Runs voxmelo-cli with the arguments as one shell line (paths without spaces need no quoting).
inline CliRun RunCli(const TempDir& scratch, const std::string& args) {
    return RunCommand(scratch, std::string(VOXMELO_CLI) + " " + args);
}

}  // namespace voxmelo::testing
