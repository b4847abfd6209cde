#pragma once

#include <map>
#include <string>

#include "cli/cli_options.h"

namespace voxmelo {

using VerbTable = std::map<std::string, int (*)(const CliOptions&)>;

// The main function of a helper program that voxmelo-cli runs: reads the command line as
// voxmelo-cli did and runs its verb from `verbs`; returns the exit code.
int RunHelperProgram(int argc, char** argv, const VerbTable& verbs);

}  // namespace voxmelo
