#pragma once

#include <cstdint>
#include <optional>

namespace voxmelo {

class ByteSource;

// Where the samples of a WAV file lie.
struct SampleData {
    std::uint64_t offset = 0;         // the first byte of the samples
    std::uint32_t declaredBytes = 0;  // what the "data" chunk states
    std::uint64_t bytes = 0;          // declaredBytes, cut to what the file holds from offset on
};

// The first "data" chunk that follows the "fmt " chunk, found by walking the chunks of a RIFF
// WAVE file. Where the walk finds none (no RIFF header, a broken chunk size, "data" before
// "fmt "), the first "data" tag in the first kHeadSearchBytes, as files were always read.
// Nothing when neither finds one.
std::optional<SampleData> FindSampleData(const ByteSource& file);

// The same; throws InputError naming the file when there is none.
SampleData LocateSampleData(const ByteSource& file);

}  // namespace voxmelo
