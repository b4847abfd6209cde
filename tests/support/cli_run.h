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

// The locale a command runs under unless a test sets one, whatever the machine's own: English.
inline constexpr const char* kEnglishLocale = "LC_ALL=C.UTF-8";

// Runs a shell command with stdout and stderr caught in files of scratch, under `locale`: the
// locale variables to set ("LANG=ja_JP.UTF-8 LC_MESSAGES=C"); the others are unset.
inline CliRun RunCommand(const TempDir& scratch, const std::string& command,
                         const std::string& locale = kEnglishLocale) {
    const std::string out = scratch.File("stdout.txt");
    const std::string err = scratch.File("stderr.txt");
    const std::string setup = "unset LC_ALL LC_MESSAGES LANG LANGUAGE; export " + locale + "; ";
    const int status = std::system((setup + command + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Runs voxmelo-cli with the arguments as one shell line (paths without spaces need no quoting).
inline CliRun RunCli(const TempDir& scratch, const std::string& args,
                     const std::string& locale = kEnglishLocale) {
    return RunCommand(scratch, std::string(VOXMELO_CLI) + " " + args, locale);
}

}  // namespace voxmelo::testing
