/*
 * Tests WriteClickTrack, which turns a mono song into a stereo mix: the left channel is the song,
 * and the right channel plays a click sound at each tap of a beat table. MakeMix runs it from
 * memory to memory, and Mix reads the result back as 4-byte frames after a 44-byte header. The
 * tests pin the header, the mix size, where each click starts and how long it sounds, and they
 * compare the click channel with a frame-by-frame model on random rhythms. LocateSampleData and
 * MixDataBytes are checked to refuse a song with no data chunk or one whose mix would be too
 * large, naming the file.
 */
#include "analysis/click_track.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <random>

#include "wav_builder.h"
#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {
namespace {

using testing::MonoWav;
using testing::SampleAt;

// Byte values run from 1 to 251 and are never zero, so every 16-bit click sample is nonzero and
// Clicks() sees a click's whole length.
ClickSample RecognisableClick() {
    ClickSample click{};
    for (std::size_t i = 0; i < click.size(); ++i) {
        click[i] = static_cast<std::uint8_t>(i % 251 + 1);
    }
    return click;
}

// Frames are 4 bytes after the 44-byte header: the left sample at offset 44 + 4f and the right at
// 46 + 4f.
struct Mix {
    std::vector<std::uint8_t> bytes;
    std::int16_t Left(std::size_t frame) const { return SampleAt(bytes, 44 + 4 * frame); }
    std::int16_t Right(std::size_t frame) const { return SampleAt(bytes, 46 + 4 * frame); }
    std::size_t Frames() const { return (bytes.size() - 44) / 4; }

    // Frames at which a click starts, and how long each sounds.
    std::vector<std::pair<std::size_t, std::size_t>> Clicks() const {
        // Each run of nonzero right samples counts as one click. A click that begins on the frame
        // right after another ends would merge with it into one run.
        std::vector<std::pair<std::size_t, std::size_t>> clicks;
        for (std::size_t f = 0; f < Frames(); ++f) {
            if (Right(f) != 0 && (f == 0 || Right(f - 1) == 0)) {
                clicks.push_back({f, 0});
            }
            if (Right(f) != 0) {
                ++clicks.back().second;
            }
        }
        return clicks;
    }
};

Mix MakeMix(const std::vector<std::uint8_t>& song, std::initializer_list<std::int32_t> taps,
            int clickTiming = 0) {
    // Taps are copied from slot 1 on. Slot 0 and every slot after the last tap stay zero.
    BeatTable beats{};
    std::copy(taps.begin(), taps.end(), beats.begin() + 1);
    const ClickSample click = RecognisableClick();
    const MemoryByteSource source(song);
    MemoryByteSink sink;
    WriteClickTrack(source, LocateSampleData(source), {&beats, clickTiming, &click, 0}, sink);
    return {sink.bytes()};
}

TEST(ClickTrack, HeaderOfAMixOf200000Bytes) {
    // 100000 bytes of mono song data give a mix of 200044 bytes: the 44-byte header plus 200000
    // bytes of stereo data.
    const Mix mix = MakeMix(MonoWav(100000, 100000), {});
    const std::vector<std::uint8_t> expected = {
        'R',  'I',  'F', 'F', 0x64, 0x0D, 0x03, 0x00, 'W', 'A',  'V',  'E',  'f',  'm',  't',
        ' ',  0x10, 0,   0,   0,    1,    0,    2,    0,   0x44, 0xAC, 0,    0,    0x10, 0xB1,
        0x02, 0,    4,   0,   0x10, 0,    'd',  'a',  't', 'a',  0x40, 0x0D, 0x03, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(mix.bytes.begin(), mix.bytes.begin() + 44), expected);
    EXPECT_EQ(mix.bytes.size(), 200044u);
}

TEST(ClickTrack, SizeFollowsTheDeclaredDataSizeAsFarAsTheFileHoldsIt) {
    struct Case {
        std::uint32_t declared;
        std::uint32_t present;
        std::size_t fileSize;
    };
    // The mix data is twice the smaller of the declared and present sizes. For example, both
    // {200000, 1000} and {1000, 200000} give 44 + 2 × 1000 = 2044.
    const Case cases[] = {
        {100000, 100000, 200044}, {65536, 65536, 131116}, {1000, 1000, 2044}, {0, 0, 44},
        {200000, 1000, 2044},     {1000, 200000, 2044},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeMix(MonoWav(c.declared, c.present), {}).bytes.size(), c.fileSize)
            << c.declared;
    }
}

// A size declared past the file's end is cut to what the file holds: a song that claims two
// billion bytes makes a mix of its real length, not gigabytes of silence.
TEST(ClickTrack, LeftIsTheSongAsFarAsTheFileHoldsIt) {
    for (const std::uint32_t declared : {150000u, 200000u, 2000000000u}) {
        SCOPED_TRACE(declared);
        // 150000 bytes present give 75000 frames, whatever size is declared, and each left sample
        // must equal the song's sample at that frame.
        const Mix mix = MakeMix(MonoWav(declared, 150000), {});
        ASSERT_EQ(mix.Frames(), 75000u);
        for (std::size_t f : {0u, 1u, 32767u, 32768u, 74999u}) {
            EXPECT_EQ(mix.Left(f), static_cast<std::int16_t>((f * 7) & 0x7FFF)) << f;
        }
    }
}

TEST(ClickTrack, ClicksStartAtTheTapMovedEarlierByTheTiming) {
    const auto song = MonoWav(2 * 44100 * 4, 2 * 44100 * 4);
    struct Case {
        std::int32_t tapMs;
        int timing;
        std::size_t frame;
    };
    const Case cases[] = {
        {1000, 0, 44100}, {1000, 50, 38100}, {1000, 100, 32100}, {1234, 0, 54419}};
    for (const auto& c : cases) {
        const Mix mix = MakeMix(song, {c.tapMs}, c.timing);
        ASSERT_EQ(mix.Clicks().size(), 1u) << c.tapMs << " " << c.timing;
        EXPECT_EQ(mix.Clicks()[0].first, c.frame);
        EXPECT_EQ(mix.Clicks()[0].second, 16384u);
        // The click plays the click sound from its first sample.
        EXPECT_EQ(mix.Right(c.frame),
                  static_cast<std::int16_t>(ReadLe16(RecognisableClick().data())));
    }
}

TEST(ClickTrack, ATapWhileAClickSoundsDoesNotRestartIt) {
    // The 1100 ms tap falls at frame 48510, inside the first click (frames 44100 to 60483), so
    // that click keeps its full 16384 frames. The 3000 ms tap starts a new click at 132300.
    const Mix mix = MakeMix(MonoWav(2 * 44100 * 4, 2 * 44100 * 4), {1000, 1100, 3000});
    const auto clicks = mix.Clicks();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], (std::pair<std::size_t, std::size_t>{44100, 16384}));
    EXPECT_EQ(clicks[1].first, 132300u);
}

// The click channel as the rule reads, one frame at a time: the model the mix is checked
// against.
std::vector<std::int16_t> ClicksFrameByFrame(const BeatTable& beats, int timing,
                                             const ClickSample& click, std::size_t frames) {
    std::vector<std::int16_t> channel(frames);
    // The tap index advances only on an exact frame match. A tap whose frame is already past, such
    // as one that repeats the previous tap, goes backwards or is negative, is never matched and
    // holds back every later tap.
    int tap = 1;
    bool armed = false;
    int clickByte = 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const auto tapFrame = [&](int k) {
            return static_cast<std::int64_t>(std::trunc(beats[k] * 44.1 - timing * 120.0));
        };
        if (tap < kBeatEntries && tapFrame(tap) == static_cast<std::int64_t>(frame)) {
            ++tap;
            armed = true;
        }
        // A tap matched while a click sounds leaves clickByte as it is, so the click is not
        // restarted. Once 32768 bytes have played, the model outputs zero and disarms; a tap
        // matched on that same frame is lost.
        if (armed && clickByte < 32768) {
            channel[frame] = static_cast<std::int16_t>(ReadLe16(&click[clickByte]));
            clickByte += 2;
        } else {
            armed = false;
            clickByte = 0;
        }
    }
    return channel;
}

// Rhythms of every shape: taps while a click sounds, taps on the same millisecond, taps out of
// order (which hold back every later one), taps before the song, clicks across block ends.
TEST(ClickTrack, MatchesTheFrameByFrameRuleOnAnyRhythm) {
    const auto song = MonoWav(2 * 44100 * 12, 2 * 44100 * 12);
    // The song has 1058400 bytes, which is 16 full blocks of 65536 bytes, so 16 × 32768 = 524288
    // frames can carry clicks.
    const std::size_t clickFrames = (2 * 44100 * 12 / 65536) * 32768;  // the final block has none
    const ClickSample click = RecognisableClick();
    // A fixed seed makes every round repeat the same rhythm from run to run.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        BeatTable beats{};
        const int taps = std::uniform_int_distribution<int>(1, kBeatEntries - 1)(random);
        std::int32_t ms = std::uniform_int_distribution<std::int32_t>(-50, 400)(random);
        for (int k = 1; k <= taps; ++k) {
            beats[k] = ms;
            const int step = std::uniform_int_distribution<int>(0, 9)(random);
            // One step in ten repeats the same millisecond and one in ten goes back 30 ms. The
            // rest move forward by 1 to 600 ms.
            ms += step == 0   ? 0
                  : step == 1 ? -30
                              : std::uniform_int_distribution<int>(1, 600)(random);
        }
        const int timing = std::uniform_int_distribution<int>(0, 100)(random);
        const MemoryByteSource source(song);
        MemoryByteSink sink;
        WriteClickTrack(source, LocateSampleData(source), {&beats, timing, &click, 0}, sink);
        const Mix mix{sink.bytes()};
        const std::vector<std::int16_t> expected =
            ClicksFrameByFrame(beats, timing, click, clickFrames);
        // Scanning stops at the first mismatch, so a failure reports one frame. Beyond clickFrames
        // the expected value is zero.
        std::size_t firstWrong = mix.Frames();
        for (std::size_t f = 0; f < mix.Frames() && firstWrong == mix.Frames(); ++f) {
            if (mix.Right(f) != (f < clickFrames ? expected[f] : 0)) {
                firstWrong = f;
            }
        }
        EXPECT_EQ(firstWrong, mix.Frames()) << "round " << round;
    }
}

TEST(ClickTrack, TheFinalBlockAndShortSongsCarryNoClick) {
    // 100000 bytes of data: one full block of 32768 frames, then 17232 frames without clicks.
    EXPECT_TRUE(MakeMix(MonoWav(100000, 100000), {800}).Clicks().empty());
    // A tap at 100 ms lands on frame 4410, inside the full block, while 800 ms lands on frame
    // 35280, past its 32768 frames. A 60000-byte song has no full block at all.
    EXPECT_EQ(MakeMix(MonoWav(100000, 100000), {100}).Clicks().size(), 1u);
    EXPECT_TRUE(MakeMix(MonoWav(60000, 60000), {10}).Clicks().empty());
}

// The header of a song whose file reports a size of its own: what lies past the header reads
// as silence, as a sparse file does.
class LargeSong final : public ByteSource {
  public:
    // Holds only a 44-byte header from MonoWav, but reports a size of 44 + dataBytes. This lets
    // the test use huge declared sizes without allocating them.
    explicit LargeSong(std::uint32_t dataBytes)
        : header_(MonoWav(dataBytes, 0)), size_(44 + std::uint64_t{dataBytes}) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        const std::uint64_t count =
            offset < size_ ? std::min<std::uint64_t>(out.size(), size_ - offset) : 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            out[i] = offset + i < header_.size() ? header_[offset + i] : 0;
        }
        return count;
    }
    std::uint64_t Size() const override { return size_; }
    std::string Name() const override { return "large.wav"; }

  private:
    std::vector<std::uint8_t> header_;
    std::uint64_t size_;
};

TEST(ClickTrack, SongsThatCannotBeMixedAreRefusedNamingTheFile) {
    std::vector<std::uint8_t> noTag = MonoWav(1000, 1000);
    // Overwrites the four bytes at offset 36, where MonoWav puts the data chunk's tag, so no
    // "data" chunk remains.
    std::memcpy(noTag.data() + 36, "dat ", 4);
    try {
        LocateSampleData(MemoryByteSource(noTag, "song.wav"));
        ADD_FAILURE() << "located";
    } catch (const InputError& error) {
        EXPECT_EQ(error.path(), "song.wav");
        EXPECT_NE(error.cause().find("no \"data\" chunk"), std::string::npos) << error.what();
    }

    const auto mixBytes = [](std::uint32_t dataBytes) {
        const LargeSong song(dataBytes);
        return MixDataBytes(song, LocateSampleData(song));
    };
    // The largest accepted count, 0x7FFFFFED, doubles to 0xFFFFFFDA. One byte more is refused, and
    // so is 0x80000000, whose double no longer fits in 32 bits.
    EXPECT_EQ(mixBytes(0x7FFFFFEDu), 0xFFFFFFDAu);
    for (const std::uint32_t tooMany : {0x7FFFFFEEu, 0x80000000u}) {
        try {
            mixBytes(tooMany);
            ADD_FAILURE() << tooMany;
        } catch (const InputError& error) {
            EXPECT_EQ(error.path(), "large.wav");
            EXPECT_NE(error.cause().find("holds " + std::to_string(tooMany) + " bytes"),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace voxmelo
