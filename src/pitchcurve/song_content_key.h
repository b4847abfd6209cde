#pragma once

#include <string>

namespace voxmelo {

class ByteSource;

// The SHA-256 of every byte of the song, in hexadecimal: two songs share a key only when they
// are the same file content, whatever their names. Throws FileError when a read fails.
std::string SongContentKey(const ByteSource& song);

}  // namespace voxmelo
