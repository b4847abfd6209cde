#pragma once

namespace voxmelo {

// The program that runs `verb` in a process of its own, so that voxmelo-cli itself loads
// neither Qt nor the sound file libraries: "voxmelo-playback" for play and devices,
// "voxmelo-import" for import and notes; null for the verbs that voxmelo-cli runs itself.
const char* HelperProgramFor(const char* verb);

// Replaces this process with `program`, found beside this executable (the build tree) or in
// ../libexec/voxmelo/ (an installed tree), and passes `argv` on unchanged. Returns only when
// that failed, with the exit code after reporting why.
int ExecHelperProgram(const char* program, char** argv);

}  // namespace voxmelo
