#pragma once

namespace voxmelo {

// Sends what the decoding libraries print on stderr (mpg123's notes, which it prints whatever
// it is told) to /dev/null for the lifetime of the object: the user sees this program's own
// messages only. Made around each library call, so that the program's own lines in between
// reach stderr.
class LibraryOutputMute {
  public:
    LibraryOutputMute();
    ~LibraryOutputMute();
    LibraryOutputMute(const LibraryOutputMute&) = delete;
    LibraryOutputMute& operator=(const LibraryOutputMute&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace voxmelo
