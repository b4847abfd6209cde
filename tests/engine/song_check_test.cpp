#include "musicfiles/song_check.h"
#include "res/song_check_texts.h"

#include <gtest/gtest.h>

#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo {
namespace {

using testing::MonoWav;
using Verdict = SongCheck::Verdict;

SongCheck Check(const std::vector<std::uint8_t>& file) {
    return CheckSong(MemoryByteSource(file));
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> file, std::size_t at,
                               std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

TEST(SongCheck, AcceptsAndRefuses) {
    const auto canonical = MonoWav(50000, 50000);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        Verdict verdict;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"canonical, 50,044 bytes", MonoWav(50000, 50000), Verdict::kAccepted, 50044},
        {"RIFF size 49,991: 49,999 bytes", With(canonical, 4, {0x47, 0xC3, 0, 0}),
         Verdict::kTooShort, 49999},
        {"RIFF size 49,992: exactly 50,000", With(canonical, 4, {0x48, 0xC3, 0, 0}),
         Verdict::kAccepted, 50000},
        {"length 2^31 or more passes as unsigned", With(canonical, 4, {0, 0, 0, 0x90}),
         Verdict::kAccepted, 0x90000008u},
        {"RIFF size whose sum does not fit 32 bits is no short file",
         With(canonical, 4, {0xFC, 0xFF, 0xFF, 0xFF}), Verdict::kAccepted, 0xFFFFFFFFu},
        {"stereo", With(canonical, 22, {2}), Verdict::kWrongFormat, 50044},
        {"48 kHz", With(canonical, 24, {0x80, 0xBB}), Verdict::kWrongFormat, 50044},
        {"8 bits", With(canonical, 34, {8}), Verdict::kWrongFormat, 50044},
        {"only the tested bytes count", With(canonical, 0, {'X', 'X', 'X', 'X'}),
         Verdict::kAccepted, 50044},
        {"high bytes are not tested", With(canonical, 23, {7}), Verdict::kAccepted, 50044},
        {"empty file", {}, Verdict::kTooShort, 8},
        {"header claims more than the file holds",
         std::vector<std::uint8_t>(canonical.begin(), canonical.begin() + 44), Verdict::kAccepted,
         50044},
    };
    for (const auto& c : cases) {
        const SongCheck check = Check(c.file);
        EXPECT_EQ(check.verdict, c.verdict) << c.name;
        EXPECT_EQ(check.length, c.length) << c.name;
    }
}

TEST(SongCheck, FindsTheDataTagWhereverItLiesInTheFirst64KB) {
    auto file = MonoWav(70000, 70000);
    EXPECT_EQ(Check(file).dataOffset, 44u);

    // A LIST chunk pushes the tag further; the old tag's place is overwritten.
    file = With(file, 36, {'L', 'I', 'S', 'T'});
    file = With(file, 1000, {'d', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, 1008u);

    // A tag ending exactly at byte 65,536 is found; one byte later it is not.
    file = With(file, 1000, {'x'});
    file = With(file, 65532, {'d', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, 65540u);
    file = With(file, 65532, {'x', 'd', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, std::nullopt);
    EXPECT_EQ(Check(file).verdict, Verdict::kAccepted);
}

TEST(SongCheck, BytesPastTheFileEndAreZeroAndNeverMatch) {
    // The file ends in the middle of "da": the missing bytes must not complete a tag.
    auto file = With(MonoWav(50000, 50000), 36, {'x'});
    file.push_back('d');
    file.push_back('a');
    EXPECT_EQ(Check(file).dataOffset, std::nullopt);
}

TEST(SongCheck, Messages) {
    EXPECT_STREQ(SongCheckMessage(Verdict::kTooShort), "ファイルの長さが短すぎます。");
    EXPECT_STREQ(SongCheckMessage(Verdict::kWrongFormat),
                 "読み込むファイルは、44.1K,16bit,monaural でなければなりません");
}

}  // namespace
}  // namespace voxmelo
