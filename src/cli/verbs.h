#pragma once

#include "cli/cli_options.h"

namespace voxmelo {

// The runners that a helper program's main function names (the verb table declares the rest).
// Each returns the process exit code; errors are reported on stderr as one line.
int RunImport(const CliOptions& options);
int RunNotes(const CliOptions& options);

}  // namespace voxmelo
