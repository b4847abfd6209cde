// The recording decoders against the table of malformed WAV files: each file becomes a song of
// a known length, with a notice when it is cut short, or is refused with a message naming it.
#include <gtest/gtest.h>

#include <map>

#include "malformed_wavs.h"
#include "songimport/song_conversion.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

class MemorySongOutput final : public SongOutput {
  public:
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (bytes_.size() < offset + bytes.size()) {
            bytes_.resize(offset + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::vector<std::uint8_t> bytes_;
};

// What the decoders make of one file: the frames of the song, and whether a notice says it
// was cut short; or the refusal that follows the file's name.
struct Outcome {
    std::int64_t frames = 0;
    bool cutShort = false;
    const char* refusal = nullptr;
};
constexpr Outcome Song(std::int64_t frames, bool cutShort = false) {
    return {frames, cutShort, nullptr};
}
constexpr Outcome Refused(const char* refusal) {
    return {0, false, refusal};
}

constexpr const char* kNotARecording =
    "not a recording this program can read (it reads WAV, AIFF, AU, CAF, FLAC, Ogg Vorbis, Opus, "
    "MP3, MP2, M4A/AAC, ALAC, 3GP, WMA, AC-3, WebM, Matroska)";
constexpr const char* kDamaged =
    "damaged or cut short: its format is known but no sound in it can be read";

const std::map<std::string, Outcome>& Table() {
    constexpr std::int64_t kFrames = testing::kMalformedDataBytes / 2;
    static const std::map<std::string, Outcome> table = {
        {"canonical", Song(kFrames)},
        {"empty", Refused("is empty")},
        {"riff-alone", Refused(kNotARecording)},
        {"not-wave", Refused(kDamaged)},
        {"no-fmt", Refused(kDamaged)},
        {"data-before-fmt", Song(kFrames)},
        {"fmt-size-0", Refused(kDamaged)},
        // Without a bit depth the samples are read as bytes.
        {"fmt-size-14", Song(2 * kFrames)},
        {"two-fmt", Song(kFrames)},
        {"extensible-fmt-40", Song(kFrames)},
        {"zero-channels", Refused(kNotARecording)},
        {"zero-rate", Refused(kDamaged)},
        {"zero-bits", Refused(kNotARecording)},
        {"odd-chunk-padded", Song(kFrames)},
        {"odd-chunk-unpadded", Refused(kDamaged)},
        {"chunk-past-end", Refused(kDamaged)},
        {"riff-size-ffffffff", Song(kFrames)},
        // A placeholder size, as a writer streaming to a pipe leaves it: no notice.
        {"data-size-ffffffff", Song(kFrames)},
        {"data-longer-than-file", Song(kFrames, true)},
        {"odd-data-size", Song(kFrames)},
        {"data-size-0-riff-8", Refused("holds no sound")},
        {"riff-size-beyond-file", Song(kFrames)},
        {"riff-size-short-of-file", Song(kFrames)},
        {"comment-saying-data", Song(kFrames)},
        {"comment-saying-data-before-fmt", Song(kFrames)},
    };
    return table;
}

TEST(MalformedFiles, TheRecordingDecoders) {
    const auto wavs = testing::MalformedWavs();
    EXPECT_EQ(wavs.size(), Table().size());
    for (const auto& wav : wavs) {
        SCOPED_TRACE(wav.name);
        ASSERT_TRUE(Table().contains(wav.name));
        const Outcome& expected = Table().at(wav.name);
        const MemoryByteSource source(wav.bytes, wav.name);
        MemorySongOutput out;
        try {
            const SongConversion song = ConvertToSong(source, out);
            EXPECT_EQ(expected.refusal, nullptr);
            EXPECT_EQ(song.frames, expected.frames);
            EXPECT_EQ(song.cutShort, expected.cutShort);
            EXPECT_EQ(song.notices.size(), expected.cutShort ? 1u : 0u);
            EXPECT_EQ(out.bytes_.size(), 44 + 2 * std::size_t(song.frames));
        } catch (const FileError& error) {
            ASSERT_NE(expected.refusal, nullptr) << error.what();
            EXPECT_EQ(error.path(), wav.name);
            EXPECT_EQ(error.cause(), expected.refusal);
        } catch (const InputError& error) {
            ASSERT_NE(expected.refusal, nullptr) << error.what();
            EXPECT_EQ(std::string(error.what()), wav.name + ": " + expected.refusal);
        }
    }
}

// Resampling a 1 Hz recording took minutes, each sample spread over 44,100; no singing is
// recorded that slowly.
TEST(MalformedFiles, RatesTooLowForSingingAreRefusedBeforeAnyResampling) {
    using testing::Chunk;
    using testing::PcmFormat;
    constexpr std::int64_t kFrames = testing::kMalformedDataBytes / 2;
    const struct {
        std::uint32_t rate;
        Outcome expected;
    } cases[] = {
        {1, Refused("its sample rate, 1 Hz, is too low for singing: record at 8000 Hz or more")},
        {7999,
         Refused("its sample rate, 7999 Hz, is too low for singing: record at 8000 Hz or more")},
        {8000, Song(kFrames * 44100 / 8000)},
    };
    for (const auto& [rate, expected] : cases) {
        SCOPED_TRACE(rate);
        const auto bytes =
            testing::Riff("WAVE", {Chunk("fmt ", PcmFormat(1, rate)), testing::SongData()});
        const MemoryByteSource source(bytes, "slow.wav");
        MemorySongOutput out;
        try {
            EXPECT_EQ(ConvertToSong(source, out).frames, expected.frames);
            EXPECT_EQ(expected.refusal, nullptr);
        } catch (const FileError& error) {
            ASSERT_NE(expected.refusal, nullptr) << error.what();
            EXPECT_EQ(error.path(), "slow.wav");
            EXPECT_EQ(error.cause(), expected.refusal);
            EXPECT_TRUE(out.bytes_.empty());
        }
    }
}

}  // namespace
}  // namespace voxmelo
