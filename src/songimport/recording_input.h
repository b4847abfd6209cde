#pragma once

#include <memory>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

// The most of standard input that is read: the longest song creation can mix, as the work
// folder holds a song (44.1 kHz 16-bit mono with its header). A stream that goes on past it
// is refused at once rather than spooled without end.
inline constexpr std::uint64_t kLongestStandardInputBytes =
    kMaxStereoDataBytes / 2 + kPcmHeaderBytes;

// What names standard input on a command line.
inline constexpr const char* kStandardInputArgument = "-";
inline constexpr const char* kStandardInputName = "standard input";

// The bytes of the recording a command line names: a regular file (a folder, a named pipe or
// a device is refused at once with FileError, so that nothing waits on it), or, for "-",
// standard input read to its end into a ScratchFile, since most formats need to be read out
// of order (an M4A's index may come last). Standard input that is a terminal, or longer than
// kLongestStandardInputBytes, is refused.
std::unique_ptr<ByteSource> OpenRecordingInput(const std::string& argument);

}  // namespace voxmelo
