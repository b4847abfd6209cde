#include "songimport/recording_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include "songimport/scratch_file.h"
#include "workfiles/file_error.h"

namespace voxmelo {

std::unique_ptr<ByteSource> OpenRecordingInput(const std::string& argument) {
    if (argument != kStandardInputArgument) {
        struct stat status {};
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
    spooled->AppendAllOf(STDIN_FILENO, kStandardInputName);
    return spooled;
}

}  // namespace voxmelo
