#pragma once

#include "cli/cli_options.h"

namespace voxmelo {

// Each verb returns the process exit code; errors are reported on stderr as one line.
int RunCreate(const CliOptions& options);
int RunThin(const CliOptions& options);
int RunCheck(const CliOptions& options);
int RunMerge(const CliOptions& options);
int RunDemo(const CliOptions& options);
int RunMidi(const CliOptions& options);
int RunImport(const CliOptions& options);
int RunInit(const CliOptions& options);
int RunNotes(const CliOptions& options);
int RunRenderNotes(const CliOptions& options);
int RunMusic(const CliOptions& options);

}  // namespace voxmelo
