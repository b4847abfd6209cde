#pragma once

#include <functional>

#include "cli/cli_options.h"
#include "cli/verb_table.h"

namespace voxmelo {

using VerbDispatch = std::function<int(const VerbSpec&, const CliOptions&)>;

// The main function of voxmelo-cli and of its helper programs: reads the command line against
// the verb table, answers --help and --version, reports a usage error with exit code 2, hands a
// valid command line to `dispatch` and makes sure what went to standard output arrived.
int RunCommandLine(int argc, char** argv, const VerbDispatch& dispatch);

}  // namespace voxmelo
