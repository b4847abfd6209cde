/*
 * Keeps the standard descriptor numbers 0 to 2 from being handed to other files. At start, each
 * closed one is reopened on /dev/null, and a closed standard output is recorded so that
 * StandardOutputClosed can refuse "-" later.
 */
#include "workfiles/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace voxmelo {

namespace {

bool outputClosed = false;

}  // namespace

void ReserveStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // F_GETFD fails only when the number is not open.
        if (::fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        if (fd == STDOUT_FILENO) {
            outputClosed = true;
        }
        // The lowest free number is the closed one.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lower numbers were reserved earlier in the loop, so open normally returns fd itself.
        // Otherwise the result is moved onto fd. A failed open leaves fd closed.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool StandardOutputClosed() {
    return outputClosed;
}

}  // namespace voxmelo
