// The record of placed bars on any file: either a clear refusal, or bars that are written back
// as exactly the bytes they were read from.
#include <vector>

#include "fuzz_support.h"
#include "musicfiles/placed_bars_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

using namespace voxmelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const PlacedBars bars = DecodePlacedBars(MemoryByteSource(std::span(data, size), "f"));
        for (std::size_t i = 1; i < bars.barStarts.size(); ++i) {
            FUZZ_CHECK(bars.barStarts[i] > bars.barStarts[i - 1]);
        }
        FUZZ_CHECK(EncodePlacedBars(bars) == std::vector<std::uint8_t>(data, data + size));
    } catch (const InputError& error) {
        FUZZ_CHECK(error.path() == "f");
    }
    return 0;
}
