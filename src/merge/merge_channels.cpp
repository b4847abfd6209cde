/*
 * Merges two mono sample streams into a stereo WAV file. The header is sized from twice the right
 * input's sample bytes. Blocks of 64 KiB from each input are then interleaved into 128 KiB output
 * blocks, with the last block cut to the remaining length. The output length follows the right
 * input alone, and the left is read at the same offsets with ReadZeroFilled.
 */
#include "merge/merge_channels.h"

#include <vector>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
#include "workfiles/stereo_frames.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr std::size_t kInputBlockBytes = 65536;
constexpr std::size_t kOutputBlockBytes = 2 * kInputBlockBytes;

}  // namespace

void MergeChannels(const ByteSource& left, const ByteSource& right, ByteSink& out) {
    const std::uint64_t leftData = LocateSampleData(left).offset;
    const SampleData rightSamples = LocateSampleData(right);
    const std::uint64_t rightData = rightSamples.offset;
    // Each stereo frame holds one sample from each input, so the data doubles the right input's
    // bytes.
    const std::uint64_t dataBytes = 2 * rightSamples.bytes;
    if (dataBytes > kMaxStereoDataBytes) {
        throw InputError(right.Name(), "holds " + std::to_string(rightSamples.bytes) +
                                           " bytes of samples, more than a stereo WAV file "
                                           "can hold");
    }
    out.Write(MakeStereoHeader(static_cast<std::uint32_t>(dataBytes)));

    std::vector<std::uint8_t> leftBlock(kInputBlockBytes);
    std::vector<std::uint8_t> rightBlock(kInputBlockBytes);
    std::vector<std::uint8_t> outBlock(kOutputBlockBytes);
    const std::uint64_t fullBlocks = dataBytes / kOutputBlockBytes;
    // The loop runs one step past the full blocks to write the remainder, and stops early when
    // nothing remains. For example, 300000 bytes give 2 full blocks of 131072 and a third write of
    // 37856.
    for (std::uint64_t block = 0; block <= fullBlocks; ++block) {
        const std::uint64_t rest =
            block == fullBlocks ? dataBytes % kOutputBlockBytes : kOutputBlockBytes;
        if (rest == 0) {
            break;
        }
        left.ReadZeroFilled(leftData + kInputBlockBytes * block, leftBlock);
        right.ReadZeroFilled(rightData + kInputBlockBytes * block, rightBlock);
        InterleaveStereo(leftBlock, rightBlock, outBlock);
        // Only the bytes this block still owes are written, so the output never exceeds the
        // header's length.
        out.Write(std::span(outBlock).first(rest));
    }
}

void MergeChannelFiles(const std::string& leftPath, const std::string& rightPath,
                       const std::string& outPath) {
    const FileByteSource left(leftPath);
    const FileByteSource right(rightPath);
    AtomicFileWriter out(outPath);
    // Both inputs are checked against the output path before any writing starts.
    out.RefuseToReplace(left);
    out.RefuseToReplace(right);
    MergeChannels(left, right, out);
    out.Commit();
}

}  // namespace voxmelo
