/*
 * Builds a FileError whose cause is the system's text for an errno value, keeping that value.
 */
#include "workfiles/file_error.h"

#include <cstring>

namespace voxmelo {

FileError FileError::FromErrno(std::string path, int error) {
    return FileError(std::move(path), std::strerror(error), error);
}

}  // namespace voxmelo
