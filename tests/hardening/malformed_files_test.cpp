// Every reader of a WAV file against the same table of malformed files: no crash, no hang, the
// reader's own message (or a clear one), and nothing written when the file is refused.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "analysis/create_music.h"
#include "malformed_wavs.h"
#include "merge/merge_channels.h"
#include "musicfiles/song_check.h"
#include "playback/message_sink.h"
#include "playback/wave_file.h"
#include "res/song_check_texts.h"
#include "small_work_folder.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/sample_data.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {
namespace {

using testing::MalformedWavs;
using testing::ReadBytes;
using testing::SmallWorkFolder;
using testing::TempDir;
using testing::WriteBytes;
using Verdict = SongCheck::Verdict;

constexpr const char* kNoDataTag = "no \"data\" chunk";

// What the playback reader makes of a file: the message that refuses the open, or the bytes
// that the blocks deliver and the message of a block that falls short (0 for none).
struct Playback {
    int openMessage = 0;
    std::uint32_t playedBytes = 0;
    int endMessage = 0;
};
constexpr Playback Plays(std::uint32_t bytes) {
    return {0, bytes, 0};
}
constexpr Playback FallsShortAfter(std::uint32_t bytes) {
    return {0, bytes, 123};
}
constexpr Playback Refuses(int message) {
    return {message, 0, 0};
}

// What each reader makes of one file. A sample-data size is what the file's "data" chunk
// declares, cut to what the file holds; nothing where the reader refuses the file. A refusal
// names the file.
struct Expected {
    Verdict check;
    std::optional<std::uint32_t> checkDataOffset;  // the display's, when it accepts
    std::optional<std::uint32_t> samples;          // what the creation and the merge go by
    Playback playback;
    const char* creationRefusal = nullptr;
    const char* mergeRefusal = nullptr;  // as the second input; the first needs a tag only
};

const std::map<std::string, Expected>& Table() {
    constexpr std::uint32_t kData = testing::kMalformedDataBytes;
    static const std::map<std::string, Expected> table = {
        {"canonical", {Verdict::kAccepted, 44, kData, Plays(kData)}},
        {"empty", {Verdict::kTooShort, {}, {}, Refuses(125), kNoDataTag, kNoDataTag}},
        {"riff-alone", {Verdict::kTooShort, {}, {}, Refuses(125), kNoDataTag, kNoDataTag}},
        // The check tests only the length and four format bytes, not the tags.
        {"not-wave", {Verdict::kAccepted, 44, kData, Refuses(125)}},
        // Without a canonical "fmt " chunk, bytes 22 to 34 are samples or tags.
        {"no-fmt", {Verdict::kWrongFormat, {}, kData, Refuses(126)}},
        // The reader looks for "data" after "fmt " only.
        {"data-before-fmt", {Verdict::kWrongFormat, {}, kData, Refuses(127)}},
        // The reader takes what "fmt " holds; the device judges the format.
        {"fmt-size-0", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
        {"fmt-size-14", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
        {"two-fmt", {Verdict::kAccepted, 68, kData, Plays(kData)}},
        {"extensible-fmt-40", {Verdict::kAccepted, 68, kData, Plays(kData)}},
        {"zero-channels", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
        {"zero-rate", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
        {"zero-bits", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
        {"odd-chunk-padded", {Verdict::kAccepted, 56, kData, Plays(kData)}},
        // The reader skips the pad byte that the file lacks and misses the "data" chunk.
        {"odd-chunk-unpadded", {Verdict::kAccepted, 55, kData, Refuses(127)}},
        {"chunk-past-end", {Verdict::kAccepted, 60, kData, Refuses(127)}},
        {"riff-size-ffffffff", {Verdict::kAccepted, 44, kData, Plays(kData)}},
        {"data-size-ffffffff", {Verdict::kAccepted, 44, kData, FallsShortAfter(0)}},
        {"data-longer-than-file", {Verdict::kAccepted, 44, kData, FallsShortAfter(0)}},
        {"odd-data-size", {Verdict::kAccepted, 44, kData + 1, Plays(kData + 1)}},
        {"data-size-0-riff-8", {Verdict::kTooShort, {}, 0, Refuses(126)}},
        {"riff-size-beyond-file", {Verdict::kAccepted, 44, kData, Plays(kData)}},
        {"riff-size-short-of-file", {Verdict::kTooShort, {}, kData, Plays(kData)}},
        // The samples follow the comment, not the word "data" inside it.
        {"comment-saying-data", {Verdict::kAccepted, 82, kData, Plays(kData)}},
        {"comment-saying-data-before-fmt", {Verdict::kWrongFormat, {}, kData, Plays(kData)}},
    };
    return table;
}

// A stereo file as the mix writer and the merge write it: the header for dataBytes, then frames
// of the two files' samples (from their first "data" tag on), byte for byte; a missing file,
// and every byte past a file's end, is silence.
void ExpectStereoOf(const std::vector<std::uint8_t>& out, std::uint64_t dataBytes,
                    const std::vector<std::uint8_t>* left, const std::vector<std::uint8_t>* right) {
    const auto header = MakeStereoHeader(static_cast<std::uint32_t>(dataBytes));
    ASSERT_EQ(out.size(), kStereoHeaderBytes + dataBytes);
    ASSERT_TRUE(std::equal(header.begin(), header.end(), out.begin()));
    const auto dataStart = [](const std::vector<std::uint8_t>* file) -> std::uint64_t {
        return file ? FindSampleData(MemoryByteSource(*file))->offset : 0;
    };
    const std::uint64_t starts[2] = {dataStart(left), dataStart(right)};
    for (std::uint64_t at = 0; at < dataBytes; ++at) {
        const int side = at % 4 < 2 ? 0 : 1;
        const auto* file = side == 0 ? left : right;
        const std::uint64_t position = starts[side] + at / 4 * 2 + at % 2;
        const std::uint8_t expected = file && position < file->size() ? (*file)[position] : 0;
        ASSERT_EQ(out[kStereoHeaderBytes + at], expected) << "byte " << at;
    }
}

TEST(MalformedFiles, TheTableCoversEveryFile) {
    const auto wavs = MalformedWavs();
    EXPECT_EQ(wavs.size(), Table().size());
    for (const auto& wav : wavs) {
        EXPECT_TRUE(Table().contains(wav.name)) << wav.name;
    }
}

TEST(MalformedFiles, TheDisplaysCheck) {
    for (const auto& wav : MalformedWavs()) {
        SCOPED_TRACE(wav.name);
        const Expected& expected = Table().at(wav.name);
        TempDir dir;
        WriteBytes(dir.File("song.wav"), wav.bytes);
        const SongCheck check = CheckSong(FileByteSource(dir.File("song.wav")));
        EXPECT_EQ(check.verdict, expected.check);
        EXPECT_EQ(check.dataOffset, expected.checkDataOffset);
        // The classic texts, as Japanese locales show them.
        const std::string message =
            SongCheckMessage(check, SongFront::kCommandLine, LanguageTranslator("ja"));
        switch (check.verdict) {
            case Verdict::kAccepted:
                EXPECT_EQ(message, "");
                break;
            case Verdict::kTooShort:
                EXPECT_EQ(message, "ファイルの長さが短すぎます。");
                break;
            case Verdict::kWrongFormat:
                EXPECT_EQ(message, "読み込むファイルは、44.1K,16bit,monaural でなければなりません");
                break;
        }
    }
}

class RecordingMessages final : public MessageSink {
  public:
    void ShowMessage(PlaybackMessage message) override {
        shown.push_back(static_cast<int>(message));
    }
    std::vector<int> shown;  // message numbers
};

TEST(MalformedFiles, ThePlaybackReader) {
    RecordingMessages messages;
    WaveFile file(messages);
    for (const auto& wav : MalformedWavs()) {
        SCOPED_TRACE(wav.name);
        const Playback& expected = Table().at(wav.name).playback;
        TempDir dir;
        WriteBytes(dir.File("song.wav"), wav.bytes);
        messages.shown.clear();
        const int opened = file.Open(dir.File("song.wav"));
        if (expected.openMessage != 0) {
            EXPECT_NE(opened, 0);
            EXPECT_EQ(messages.shown, std::vector<int>{expected.openMessage});
        } else {
            ASSERT_EQ(opened, 0);
            std::vector<std::uint8_t> played;
            std::vector<std::uint8_t> buffer(kWaveBlockBytes);
            WaveHeader header;
            header.data = buffer.data();
            while (file.ReadBlock(header)) {
                played.insert(played.end(), buffer.begin(), buffer.begin() + header.bufferLength);
            }
            ASSERT_EQ(played.size(), expected.playedBytes);
            const std::size_t data = FindSampleData(MemoryByteSource(wav.bytes))->offset;
            EXPECT_TRUE(
                std::equal(played.begin(), played.end(), wav.bytes.begin() + std::ptrdiff_t(data)));
            EXPECT_EQ(messages.shown, expected.endMessage != 0
                                          ? std::vector<int>{expected.endMessage}
                                          : std::vector<int>{});
        }
        EXPECT_EQ(file.Close(), 0);
    }
}

// The creation runs on every file, accepted by the display or not: the song may have changed
// since it was shown.
TEST(MalformedFiles, TheCreation) {
    for (const auto& wav : MalformedWavs()) {
        SCOPED_TRACE(wav.name);
        const Expected& expected = Table().at(wav.name);
        SmallWorkFolder folder(wav.bytes);
        const SongCheck check = CheckSong(MemoryByteSource(wav.bytes));
        if (expected.creationRefusal != nullptr) {
            try {
                folder.Create(check.dataOffset.value_or(44));
                ADD_FAILURE() << "created";
            } catch (const InputError& error) {
                EXPECT_EQ(error.path(), folder.paths.songPath);
                EXPECT_NE(error.cause().find(expected.creationRefusal), std::string::npos)
                    << error.what();
            }
            EXPECT_TRUE(folder.OutputsAreAsBefore());
        } else {
            const CreationResult result = folder.Create(check.dataOffset.value_or(44));
            EXPECT_EQ(result.bars, 4);
            // The click sound is silent.
            ExpectStereoOf(ReadBytes(folder.paths.mixPath), 2 * std::uint64_t{*expected.samples},
                           &wav.bytes, nullptr);
            EXPECT_EQ(ReadBytes(folder.paths.notesPath).size(), 800u);
            EXPECT_EQ(ReadBytes(folder.paths.octavePath).size(), 64u);
        }
        EXPECT_TRUE(folder.NoTemporaryFiles());
    }
}

TEST(MalformedFiles, TheMerge) {
    const std::vector<std::uint8_t> canonical = MalformedWavs().front().bytes;
    const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const auto& wav : MalformedWavs()) {
        SCOPED_TRACE(wav.name);
        const Expected& expected = Table().at(wav.name);
        for (const bool second : {false, true}) {
            SCOPED_TRACE(second ? "as the second input" : "as the first input");
            TempDir dir;
            WriteBytes(dir.File("case.wav"), wav.bytes);
            WriteBytes(dir.File("canonical.wav"), canonical);
            WriteBytes(dir.File("out.wav"), earlier);
            const std::string left = dir.File(second ? "canonical.wav" : "case.wav");
            const std::string right = dir.File(second ? "case.wav" : "canonical.wav");
            const char* refusal = !expected.samples ? kNoDataTag
                                  : second          ? expected.mergeRefusal
                                                    : nullptr;
            if (refusal != nullptr) {
                try {
                    MergeChannelFiles(left, right, dir.File("out.wav"));
                    ADD_FAILURE() << "merged";
                } catch (const InputError& error) {
                    EXPECT_EQ(error.path(), dir.File("case.wav"));
                    EXPECT_NE(error.cause().find(refusal), std::string::npos) << error.what();
                }
                EXPECT_EQ(ReadBytes(dir.File("out.wav")), earlier);
            } else {
                MergeChannelFiles(left, right, dir.File("out.wav"));
                const std::uint32_t samples =
                    second ? *expected.samples : testing::kMalformedDataBytes;
                ExpectStereoOf(ReadBytes(dir.File("out.wav")), 2 * std::uint64_t{samples},
                               second ? &canonical : &wav.bytes, second ? &wav.bytes : &canonical);
            }
            EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
        }
    }
}

}  // namespace
}  // namespace voxmelo
