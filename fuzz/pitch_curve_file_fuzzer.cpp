// The cached pitch curve reader on any file: either a clear refusal, or a curve that is written
// back as exactly the bytes it was read from.
#include <vector>

#include "fuzz_support.h"
#include "pitchcurve/pitch_curve_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

using namespace voxmelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const PitchCurve curve = DecodePitchCurve(MemoryByteSource(std::span(data, size), "f"));
        const std::vector<std::uint8_t> again = EncodePitchCurve(curve);
        FUZZ_CHECK(again == std::vector<std::uint8_t>(data, data + size));
    } catch (const InputError& error) {
        FUZZ_CHECK(error.path() == "f");
    }
    return 0;
}
