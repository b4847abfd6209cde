#pragma once

namespace voxmelo {

// A program started with a standard stream closed (`>&-`) would hand that number to the next
// file it opens (the lock file, an output), and a write meant for the stream would land there.
// Called first by every program: each closed stream of 0, 1 and 2 is opened on /dev/null, and
// a closed standard output is remembered.
void ReserveStandardStreams();

// Whether standard output was closed when the program started.
bool StandardOutputClosed();

}  // namespace voxmelo
