#pragma once

#include <cstdint>
#include <vector>

namespace voxmelo {

class ByteSource;

// The loudest sample (its magnitude) of every binBytes of a song's 16-bit mono sample data,
// `bytes` of it from `offset` on; the last bin may be shorter. Throws FileError.
std::vector<std::uint16_t> SongEnvelope(const ByteSource& song, std::uint64_t offset,
                                        std::uint64_t bytes, std::uint32_t binBytes);

}  // namespace voxmelo
