/*
 * Swaps stderr for /dev/null on construction and puts the saved descriptor back on destruction,
 * flushing buffered output before each swap.
 */
#include "songimport/library_output_mute.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace voxmelo {

LibraryOutputMute::LibraryOutputMute() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return;
    }
    // Without a saved copy, stderr is never redirected and the destructor restores nothing.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) {
        ::dup2(null, STDERR_FILENO);
    }
    ::close(null);
}

LibraryOutputMute::~LibraryOutputMute() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

}  // namespace voxmelo
