/*
 * Tests CheckSong on in-memory WAV images: each case starts from a canonical 44.1 kHz 16-bit mono
 * file built by MonoWav and patches bytes at fixed header offsets with With. The first test checks
 * the verdict and the length derived from the RIFF size, the next two check where the data tag is
 * looked for, and the last checks the refusal text that SongCheckMessage builds from a check for
 * each front and language.
 */
#include "musicfiles/song_check.h"
#include "res/song_check_texts.h"

#include <gtest/gtest.h>

#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo {
namespace {

using testing::MonoWav;
using Verdict = SongCheck::Verdict;

// Wraps the bytes in a MemoryByteSource so every test checks an in-memory image without touching
// the disk.
SongCheck Check(const std::vector<std::uint8_t>& file) {
    return CheckSong(MemoryByteSource(file));
}

// Returns a copy of file with bytes written from offset at; the caller keeps at plus the byte
// count within the file's size.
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
    // Length is the RIFF size at offset 4 plus 8, so 0xC347 (49,991) gives 49,999 and a refusal,
    // while 49,992 gives exactly 50,000 and passes. A size of 0xFFFFFFFC would wrap past 32 bits
    // and is held at 0xFFFFFFFF instead. An empty file reads as size 0, hence length 8. The
    // header-only case shows that length comes from the header alone, not from the file's real
    // size.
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
    // Each case is checked for both verdict and length, with the case name in any failure message.
    for (const auto& c : cases) {
        const SongCheck check = Check(c.file);
        EXPECT_EQ(check.verdict, c.verdict) << c.name;
        EXPECT_EQ(check.length, c.length) << c.name;
    }
}

TEST(SongCheck, FindsTheDataTagWhereverItLiesInTheFirst64KB) {
    auto file = MonoWav(70000, 70000);
    // dataOffset is 8 past the start of the tag, the tag and its size field: a tag at 36 gives 44.
    EXPECT_EQ(Check(file).dataOffset, 44u);

    // A LIST chunk pushes the tag further; the old tag's place is overwritten.
    file = With(file, 36, {'L', 'I', 'S', 'T'});
    // Offset 36 now reads LIST, so the only data tag left is the one at 1000, giving 1008.
    file = With(file, 1000, {'d', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, 1008u);

    // A tag ending exactly at byte 65,536 is found; one byte later it is not.
    file = With(file, 1000, {'x'});
    file = With(file, 65532, {'d', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, 65540u);
    // The leading x overwrites the tag at 65532 and moves it one byte on, to 65533, so it ends at
    // byte 65,537, outside the searched span.
    file = With(file, 65532, {'x', 'd', 'a', 't', 'a'});
    EXPECT_EQ(Check(file).dataOffset, std::nullopt);
    // A missing data tag leaves dataOffset empty but does not turn the verdict into a refusal.
    EXPECT_EQ(Check(file).verdict, Verdict::kAccepted);
}

TEST(SongCheck, BytesPastTheFileEndAreZeroAndNeverMatch) {
    // The file ends in the middle of "da": the missing bytes must not complete a tag.
    auto file = With(MonoWav(50000, 50000), 36, {'x'});
    file.push_back('d');
    file.push_back('a');
    EXPECT_EQ(Check(file).dataOffset, std::nullopt);
}

// What a refusal says, in English and as Japanese locales have always had it; the English
// names what the song is and where it is converted.
TEST(SongCheck, Messages) {
    // A canonical header with its format fields rewritten gives each message case its format.
    const auto canonical = MonoWav(50000, 50000);
    // The format chunk of a canonical header: tag 20, channels 22, rate 24, bits 34.
    const auto format = [&](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                            std::uint16_t bits) {
        auto file = canonical;
        // Each pair is an offset and the little-endian bytes of one field.
        for (const auto& [at, bytes] : {std::pair{20, testing::Le16(tag)},
                                        {22, testing::Le16(channels)},
                                        {24, testing::Le32(rate)},
                                        {34, testing::Le16(bits)}}) {
            std::copy(bytes.begin(), bytes.end(), file.begin() + at);
        }
        return file;
    };
    const std::string tooShortJa = "ファイルの長さが短すぎます。";
    const std::string wrongJa = "読み込むファイルは、44.1K,16bit,monaural でなければなりません";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        SongFront front;
        std::string english;
    };
    // The expected English names the sample rate, the channels, any bit depth other than 16 and a
    // coding other than plain PCM, and points to the dialog or the command-line import. A LIST tag
    // at offset 12 leaves no format chunk where the check reads it, which brings the general
    // message.
    const Case cases[] = {
        {"accepted", canonical, SongFront::kDialog, ""},
        {"48 kHz stereo", format(1, 2, 48000, 16), SongFront::kDialog,
         "This song is 48 kHz stereo: use File > Import a song… to convert it"},
        {"on the command line", format(1, 2, 48000, 16), SongFront::kCommandLine,
         "This song is 48 kHz stereo: use voxmelo-cli import RECORDING to convert it (this file "
         "itself will do)"},
        {"22.05 kHz, 24-bit", format(1, 1, 22050, 24), SongFront::kDialog,
         "This song is 22.05 kHz mono 24-bit: use File > Import a song… to convert it"},
        {"floating point, 6 channels", format(3, 6, 96000, 32), SongFront::kCommandLine,
         "This song is 96 kHz 6 channels 32-bit floating-point: use voxmelo-cli import "
         "RECORDING to convert it (this file itself will do)"},
        {"compressed", format(0x55, 2, 44100, 0), SongFront::kDialog,
         "This song is 44.1 kHz stereo compressed: use File > Import a song… to convert it"},
        {"extensible 16-bit", format(0xFFFE, 2, 11025, 16), SongFront::kDialog,
         "This song is 11.025 kHz stereo: use File > Import a song… to convert it"},
        {"no format chunk where the check reads it",
         With(format(1, 2, 44100, 16), 12, {'L', 'I', 'S', 'T'}), SongFront::kDialog,
         "This song is not a plain 44.1 kHz, 16-bit mono WAVE file: use File > Import a song… "
         "to convert it"},
        {"too short", With(canonical, 4, {0x47, 0xC3, 0, 0}), SongFront::kDialog,
         "This song is too short: a song needs at least half a second of sound. Import a "
         "longer recording with File > Import a song…"},
        {"too short, command line", With(canonical, 4, {0x47, 0xC3, 0, 0}), SongFront::kCommandLine,
         "This song is too short: a song needs at least half a second of sound. Import a "
         "longer recording with voxmelo-cli import RECORDING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SongCheck check = Check(c.file);
        // An empty locale and German both give the English text.
        EXPECT_EQ(SongCheckMessage(check, c.front, LanguageTranslator("")), c.english);
        EXPECT_EQ(SongCheckMessage(check, c.front, LanguageTranslator("de")), c.english);
        // Japanese has just two fixed texts, chosen by the verdict alone, whatever the format.
        const std::string japanese = check.verdict == Verdict::kAccepted   ? ""
                                     : check.verdict == Verdict::kTooShort ? tooShortJa
                                                                           : wrongJa;
        EXPECT_EQ(SongCheckMessage(check, c.front, LanguageTranslator("ja")), japanese);
    }
}

}  // namespace
}  // namespace voxmelo
