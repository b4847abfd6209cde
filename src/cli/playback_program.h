#pragma once

namespace voxmelo {

// The file name of the program that runs the verbs that play sound.
inline constexpr const char* kPlaybackProgramName = "voxmelo-playback";

// Whether `verb` is one that the playback program runs: play and devices.
bool IsPlaybackVerb(const char* verb);

// Replaces this process with the playback program, found beside this executable (the build
// tree) or in ../libexec/voxmelo/ (an installed tree), and passes `argv` on unchanged. Returns
// only when that failed, with the exit code after reporting why.
int ExecPlaybackProgram(char** argv);

}  // namespace voxmelo
