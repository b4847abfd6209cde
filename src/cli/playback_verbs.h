#pragma once

#include "cli/cli_options.h"

namespace voxmelo {

// The verbs that play sound, run by the playback program; each returns the exit code.
int RunPlay(const CliOptions& options);
int RunDevices(const CliOptions& options);

}  // namespace voxmelo
