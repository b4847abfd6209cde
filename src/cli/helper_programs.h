#pragma once

namespace voxmelo {

// Replaces this process with `program`, found beside this executable (the build tree) or in
// ../libexec/voxmelo/ (an installed tree), and passes `argv` on unchanged. Returns only when
// that failed, with the exit code after reporting why.
int ExecHelperProgram(const char* program, char** argv);

}  // namespace voxmelo
