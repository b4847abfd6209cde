// The merge on two fuzzed inputs. Input: the first input's length (4 bytes, taken modulo what
// follows), the first input, then the second.
#include <cstring>

#include "fuzz_support.h"
#include "merge/merge_channels.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/wav_layout.h"

using namespace voxmelo;

namespace {

// Outputs longer than this are the same loop over more silence.
constexpr std::size_t kOutputCap = 400000;

std::uint8_t ByteAt(std::span<const std::uint8_t> file, std::uint64_t at) {
    return at < file.size() ? file[at] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input(std::span(data, size));
    const std::uint32_t firstLength = input.Le32();
    const auto rest = input.Rest();
    const std::size_t split = rest.empty() ? 0 : firstLength % (rest.size() + 1);
    const auto left = rest.first(split);
    const auto right = rest.subspan(split);

    const auto leftSamples = fuzz::FindSamplesSlowly(left);
    const auto rightSamples = fuzz::FindSamplesSlowly(right);
    const std::uint64_t outBytes = rightSamples ? 2 * rightSamples->bytes : 0;
    // Held bytes never reach a size too large for a WAV header in memory.
    const bool refused = !leftSamples || !rightSamples;

    fuzz::CappedSink out(kOutputCap);
    bool capped = false;
    try {
        MergeChannels(MemoryByteSource(left), MemoryByteSource(right), out);
        FUZZ_CHECK(!refused);
    } catch (const InputError&) {
        FUZZ_CHECK(refused);
        FUZZ_CHECK(out.bytes().empty());
        return 0;
    } catch (const fuzz::OutputCapReached&) {
        FUZZ_CHECK(!refused);
        capped = true;
    }

    const auto& bytes = out.bytes();
    const auto header = MakeStereoHeader(static_cast<std::uint32_t>(outBytes));
    FUZZ_CHECK(bytes.size() >= kStereoHeaderBytes);
    FUZZ_CHECK(std::equal(header.begin(), header.end(), bytes.begin()));
    FUZZ_CHECK(capped || bytes.size() == kStereoHeaderBytes + outBytes);
    // Frame f: two bytes of each input from its sample data on, silence past its end.
    const std::uint64_t leftData = leftSamples->offset;
    const std::uint64_t rightData = rightSamples->offset;
    for (std::size_t at = kStereoHeaderBytes; at < bytes.size(); ++at) {
        const std::uint64_t frameByte = at - kStereoHeaderBytes;
        const std::uint64_t sampleByte = frameByte / 4 * 2 + frameByte % 2;
        const bool isLeft = frameByte % 4 < 2;
        const std::uint8_t expected =
            isLeft ? ByteAt(left, leftData + sampleByte) : ByteAt(right, rightData + sampleByte);
        FUZZ_CHECK(bytes[at] == expected);
    }
    return 0;
}
