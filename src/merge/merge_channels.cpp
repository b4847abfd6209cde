#include "merge/merge_channels.h"

#include <vector>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr std::size_t kInputBlockBytes = 65536;
constexpr std::size_t kOutputBlockBytes = 2 * kInputBlockBytes;

std::size_t DataTagOf(const FileHead& head, std::size_t trailing, const char* which) {
    const auto tag = FindDataTag(head.bytes, trailing);
    if (!tag) {
        throw InputError(std::string(which) + " has no \"data\" chunk in its first 65,536 bytes");
    }
    return *tag;
}

}  // namespace

void MergeChannels(const ByteSource& left, const ByteSource& right, ByteSink& out) {
    const std::uint64_t leftData = DataTagOf(ReadFileHead(left), 0, "the first input") + 8;
    const FileHead rightHead = ReadFileHead(right);
    const std::size_t rightTag = DataTagOf(rightHead, 4, "the second input");
    const std::uint64_t rightData = rightTag + 8;
    const std::uint64_t dataBytes =
        2 * std::uint64_t{ReadLe32(rightHead.bytes.data() + rightTag + 4)};
    if (dataBytes > kMaxStereoDataBytes) {
        throw InputError("the second input declares more samples than a stereo WAV file can hold");
    }
    out.Write(MakeStereoHeader(static_cast<std::uint32_t>(dataBytes)));

    std::vector<std::uint8_t> leftBlock(kInputBlockBytes);
    std::vector<std::uint8_t> rightBlock(kInputBlockBytes);
    std::vector<std::uint8_t> outBlock(kOutputBlockBytes);
    const std::uint64_t fullBlocks = dataBytes / kOutputBlockBytes;
    for (std::uint64_t block = 0; block <= fullBlocks; ++block) {
        const std::uint64_t rest =
            block == fullBlocks ? dataBytes % kOutputBlockBytes : kOutputBlockBytes;
        if (rest == 0) {
            break;
        }
        left.ReadZeroFilled(leftData + kInputBlockBytes * block, leftBlock);
        right.ReadZeroFilled(rightData + kInputBlockBytes * block, rightBlock);
        for (std::size_t f = 0; f < kInputBlockBytes / 2; ++f) {
            outBlock[4 * f] = leftBlock[2 * f];
            outBlock[4 * f + 1] = leftBlock[2 * f + 1];
            outBlock[4 * f + 2] = rightBlock[2 * f];
            outBlock[4 * f + 3] = rightBlock[2 * f + 1];
        }
        out.Write(std::span(outBlock).first(rest));
    }
}

void MergeChannelFiles(const std::string& leftPath, const std::string& rightPath,
                       const std::string& outPath) {
    const FileByteSource left(leftPath);
    const FileByteSource right(rightPath);
    AtomicFileWriter out(outPath);
    MergeChannels(left, right, out);
    out.Commit();
}

}  // namespace voxmelo
