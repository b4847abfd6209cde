/*
 * Turns a command-line argument into a ByteSource: a path becomes a FileByteSource, while "-" has
 * standard input copied to its end into a ScratchFile, capped at kLongestStandardInputBytes.
 */
#include "songimport/recording_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include "songimport/scratch_file.h"
#include "workfiles/file_error.h"

namespace voxmelo {

std::unique_ptr<ByteSource> OpenRecordingInput(const std::string& argument) {
    if (argument != kStandardInputArgument) {
        struct stat status {};
        // A failed stat is not refused here; the path goes on to FileByteSource as given.
        if (::stat(argument.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            throw FileError(argument, "is a folder, not a recording");
        }
        return std::make_unique<FileByteSource>(argument);
    }
    if (::isatty(STDIN_FILENO)) {
        throw FileError(kStandardInputName,
                        "is a terminal; give a recording through a pipe or with < FILE");
    }
    auto spooled = std::make_unique<ScratchFile>(kStandardInputName);
    // AppendAllOf checks the limit before each read, so the spool may pass it by under one block
    // before false comes back.
    if (!spooled->AppendAllOf(STDIN_FILENO, kStandardInputName, kLongestStandardInputBytes)) {
        // Shifting by 20 turns bytes into whole MiB, rounding down.
        throw InputError(std::string(kStandardInputName) + ": holds more than " +
                         std::to_string(kLongestStandardInputBytes >> 20) +
                         " MiB, the longest song creation can mix as a 16-bit mono WAV file; "
                         "give a longer recording by its file name, or cut it into parts");
    }
    return spooled;
}

}  // namespace voxmelo
