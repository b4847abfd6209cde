/*
 * Tests that MergeChannels turns two mono WAV byte streams into one stereo file. Merge wraps both
 * inputs and the output in memory, so each test can check the output bytes directly: the header,
 * how left and right samples are interleaved, which chunk is taken as the data, and which inputs
 * are refused with InputError. The right input is negated so that its samples differ from the
 * left's, even when MonoWav builds both with the same sizes. The last test goes through real files
 * and checks that MergeChannelFiles leaves an existing output untouched when it throws.
 */
#include "merge/merge_channels.h"

#include <gtest/gtest.h>

#include <cstring>

#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {
namespace {

using testing::MonoWav;
using testing::SampleAt;

// Runs MergeChannels entirely in memory and returns what the sink received; any exception from
// MergeChannels reaches the caller, which the refusal tests rely on.
std::vector<std::uint8_t> Merge(const std::vector<std::uint8_t>& left,
                                const std::vector<std::uint8_t>& right) {
    MemoryByteSink out;
    MergeChannels(MemoryByteSource(left), MemoryByteSource(right), out);
    return out.bytes();
}

// Makes the samples of a file distinguishable from another's built the same way.
std::vector<std::uint8_t> Negated(std::vector<std::uint8_t> file, std::size_t from) {
    // Steps over 16-bit samples from byte from; the i + 1 < size bound stops before a lone
    // trailing byte, so an odd length leaves its last byte alone.
    for (std::size_t i = from; i + 1 < file.size(); i += 2) {
        const auto x = static_cast<std::uint16_t>(-SampleAt(file, i));
        // The negated sample is written back low byte first, its high byte in the next position.
        file[i] = static_cast<std::uint8_t>(x);
        file[i + 1] = static_cast<std::uint8_t>(x >> 8);
    }
    return file;
}

TEST(MergeChannels, InterleavesAndTakesTheLengthFromTheSecondInput) {
    struct Case {
        const char* name;
        std::uint32_t leftBytes;
        std::uint32_t rightBytes;
    };
    const Case cases[] = {
        {"same length, shorter than one block", 20000, 20000},
        {"exactly two blocks", 131072, 131072},
        {"more than a block with a remainder", 100002, 100002},
        {"first input longer", 90000, 70000},
        {"first input shorter: silence on the left", 30000, 70000},
    };
    for (const auto& c : cases) {
        const auto left = MonoWav(c.leftBytes, c.leftBytes);
        // Negation starts at byte 44, so the first 44 bytes, where the output header also sits,
        // are left as built.
        const auto right = Negated(MonoWav(c.rightBytes, c.rightBytes), 44);
        const auto out = Merge(left, right);
        // The length follows the right input alone: 30000 left and 70000 right give 44 + 140000
        // bytes.
        ASSERT_EQ(out.size(), 44u + 2 * c.rightBytes) << c.name;
        const auto header = MakeStereoHeader(2 * c.rightBytes);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin())) << c.name;
        // Frame f holds the left sample at 44 + 4f and the right at 46 + 4f, both from mono sample
        // f at 44 + 2f; frames at or past leftBytes / 2 expect 0 on the left, e.g. from frame
        // 15000 when the left has 30000 bytes.
        for (std::size_t f = 0; f < c.rightBytes / 2; ++f) {
            const std::int16_t l = f < c.leftBytes / 2 ? SampleAt(left, 44 + 2 * f) : 0;
            ASSERT_EQ(SampleAt(out, 44 + 4 * f), l) << c.name << " frame " << f;
            ASSERT_EQ(SampleAt(out, 46 + 4 * f), SampleAt(right, 44 + 2 * f))
                << c.name << " frame " << f;
        }
    }
}

TEST(MergeChannels, TakesTheDataChunkRatherThanTheWordInsideAnotherChunk) {
    auto left = MonoWav(4000, 4000);
    // The word data is written at offset 24, before the data chunk, yet the first output sample
    // must equal the left's sample at 44, so the merge must not stop at the first place the word
    // occurs.
    std::memcpy(left.data() + 24, "data", 4);
    const auto right = MonoWav(4000, 4000);
    const auto out = Merge(left, right);
    EXPECT_EQ(SampleAt(out, 44), SampleAt(left, 44));
}

TEST(MergeChannels, InputsWithoutADataTagAreRefused) {
    auto noTag = MonoWav(4000, 4000);
    // Uppercase DATA replaces the tag at 36, so the tag must match in case, and the refusal holds
    // whichever side the file is on.
    std::memcpy(noTag.data() + 36, "DATA", 4);
    const auto good = MonoWav(4000, 4000);
    EXPECT_THROW(Merge(noTag, good), InputError);
    EXPECT_THROW(Merge(good, noTag), InputError);

    // Outside a RIFF file, a tag is looked for in the first 65,536 bytes only.
    std::vector<std::uint8_t> lateTag(65536 + 100);
    // A tag at 65533 ends at byte 65537, past the 65,536-byte window, so it is refused on either
    // side; at 65532 it ends exactly at 65536 and is accepted.
    std::memcpy(lateTag.data() + 65533, "data", 4);
    EXPECT_THROW(Merge(good, lateTag), InputError);
    EXPECT_THROW(Merge(lateTag, good), InputError);
    std::memcpy(lateTag.data() + 65532, "data", 4);
    EXPECT_NO_THROW(Merge(lateTag, good));
}

TEST(MergeChannels, AFailedMergeLeavesTheOutputAsItWas) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("left.wav"), MonoWav(4000, 4000));
    // The output starts as three known bytes; a missing right input must throw FileError before
    // those bytes change.
    testing::WriteBytes(dir.File("out.wav"), {1, 2, 3});
    EXPECT_THROW(
        MergeChannelFiles(dir.File("left.wav"), dir.File("missing.wav"), dir.File("out.wav")),
        FileError);
    EXPECT_EQ(testing::ReadBytes(dir.File("out.wav")), (std::vector<std::uint8_t>{1, 2, 3}));
    MergeChannelFiles(dir.File("left.wav"), dir.File("left.wav"), dir.File("out.wav"));
    // A good merge of the left file with itself then replaces them: 44 header bytes plus 2 × 4000
    // data bytes.
    EXPECT_EQ(testing::ReadBytes(dir.File("out.wav")).size(), 44u + 8000u);
}

}  // namespace
}  // namespace voxmelo
