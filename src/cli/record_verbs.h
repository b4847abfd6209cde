#pragma once

#include "cli/cli_options.h"

namespace voxmelo {

// The verbs that record, run by the recording program; each returns the exit code.
int RunRecord(const CliOptions& options);
int RunLatency(const CliOptions& options);
// devices --input, run by the playback program.
int RunInputDevices(const CliOptions& options);

}  // namespace voxmelo
