/*
 * Checks the wave page arithmetic: how a page of little-endian 16-bit samples becomes 1023 plotted
 * points, how pages are counted and read from a song file, how the view maps points to pixels, and
 * how play time and the song envelope are shown and reduced. Pages are built in memory with
 * WriteLe16 or written to a temp dir, so each expected value can be traced by hand from the bytes.
 * Point k takes sample (k + 1) × 32, its y is that sample divided by 120 and truncated toward
 * zero, and its x advances by an accumulated 0.97 from -495.
 */
#include "songpages/wave_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "songpages/play_time.h"
#include "songpages/song_envelope.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Fills a full page with sample(n) for each of its kWavePageBytes / 2 samples, stored as
// little-endian 16-bit words; negative samples go through uint16 so their two's-complement bytes
// are written.
std::vector<std::uint8_t> PageOfSamples(std::int16_t (*sample)(int)) {
    std::vector<std::uint8_t> page(kWavePageBytes);
    for (int n = 0; n < kWavePageBytes / 2; ++n) {
        WriteLe16(page.data() + 2 * n, static_cast<std::uint16_t>(sample(n)));
    }
    return page;
}

TEST(WavePagePoints, EveryThirtySecondSampleFromSample32) {
    // Each sample holds its own index × 120 / 32, so a point's y names the sample it took.
    const auto page = PageOfSamples([](int n) { return static_cast<std::int16_t>(n / 32 * 8); });
    // Point k reads sample (k + 1) × 32, valued (k + 1) × 8, so its y is (k + 1) × 8 / 120; point
    // 14 is the first with y = 1, since 15 × 8 = 120.
    const auto points = WavePagePoints(page);
    ASSERT_EQ(points.size(), 1023u);
    for (int k = 0; k < 1023; ++k) {
        EXPECT_EQ(points[k].y, (k + 1) * 8 / 120) << k;
    }
    // The x ends at -495 and 496: 1022 steps of 0.97 sum to about 991.34, truncated to 991, and
    // 991 - 495 = 496.
    EXPECT_EQ(points[0].x, -495);
    EXPECT_EQ(points[1022].x, 496);
}

TEST(WavePagePoints, XAccumulatesInStepsOf097) {
    const auto points = WavePagePoints(std::vector<std::uint8_t>(kWavePageBytes));
    double x = 0.0;
    for (int k = 0; k < 1023; ++k) {
        EXPECT_EQ(points[k].x, static_cast<int>(x) - 495) << k;
        x += 0.97;
    }
    // Accumulated, not multiplied out: these two ways part somewhere along the page.
    int parted = 0;
    for (int k = 0; k < 1023; ++k) {
        parted += points[k].x != static_cast<int>(k * 0.97) - 495;
    }
    EXPECT_GT(parted, 0);
}

TEST(WavePagePoints, SamplesBecomeRowsTruncated) {
    struct Case {
        std::int16_t sample;
        int y;
    };
    for (const Case& c : {Case{32767, 273}, Case{-32768, -273}, Case{119, 0}, Case{-119, 0},
                          Case{-120, -1}, Case{240, 2}}) {
        std::vector<std::uint8_t> page(kWavePageBytes);
        // Byte 64 starts sample 32, the one point 0 reads; every other sample is 0.
        WriteLe16(page.data() + 64, static_cast<std::uint16_t>(c.sample));
        // Division truncates toward zero: 32767 / 120 = 273.06 gives 273, -32768 gives -273, ±119
        // give 0 and only -120 reaches -1.
        EXPECT_EQ(WavePagePoints(page)[0].y, c.y) << c.sample;
    }
}

TEST(WavePagePoints, AShortPageEndsInSilence) {
    // A 200-byte page of 0x7F holds 100 samples of 0x7F7F; every sample read past that is taken as
    // 0.
    std::vector<std::uint8_t> page(200, 0x7F);
    const auto points = WavePagePoints(page);
    EXPECT_EQ(points[0].y, 0x7F7F / 120);
    EXPECT_EQ(points[2].y, 0x7F7F / 120);  // sample 96: bytes 192 and 193
    EXPECT_EQ(points[3].y, 0);             // sample 128: past the end
}

TEST(PageLimit, CountsThePagesPastTheFirst) {
    struct Case {
        std::int32_t length;
        std::int64_t pages;
    };
    for (const Case& c :
         {Case{0, 0}, Case{65536, 0}, Case{131072, 1}, Case{131073, 2}, Case{200000, 3},
          Case{-8, 0}, Case{INT32_MIN, 0}, Case{INT32_MAX, 32767}}) {
        EXPECT_EQ(PageLimit(c.length), c.pages) << c.length;
    }
}

TEST(SongFileLength, IsTheRiffSizePlusEight) {
    TempDir dir;
    // The RIFF size field 0x0000C374 is 50036, plus 8 gives 50044.
    WriteBytes(dir.File("a.wav"), {'R', 'I', 'F', 'F', 0x74, 0xC3, 0, 0});
    EXPECT_EQ(SongFileLength(dir.File("a.wav")), 50044);
    // 0xFFFFFFF0 read as a signed 32-bit value is -16, so the length is -8; a file too short for
    // the size field reads it as 0, giving 8.
    WriteBytes(dir.File("b.wav"), {'R', 'I', 'F', 'F', 0xF0, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(SongFileLength(dir.File("b.wav")), -8);
    WriteBytes(dir.File("c.wav"), {'R', 'I', 'F'});
    EXPECT_EQ(SongFileLength(dir.File("c.wav")), 8);
    EXPECT_THROW(SongFileLength(dir.File("none.wav")), FileError);
}

TEST(ReadWavePage, ReadsFromTheDataOffsetAndZeroFillsPastTheEnd) {
    TempDir dir;
    std::vector<std::uint8_t> file(44 + kWavePageBytes + 10);
    for (std::size_t i = 0; i < file.size(); ++i) {
        // Each byte's value is set from its own position, so a read from the wrong offset would
        // compare unequal.
        file[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    WriteBytes(dir.File("s.wav"), file);
    const auto page0 = ReadWavePage(dir.File("s.wav"), 44, 0);
    EXPECT_EQ(page0[0], file[44]);
    EXPECT_EQ(page0[kWavePageBytes - 1], file[44 + kWavePageBytes - 1]);
    const auto page1 = ReadWavePage(dir.File("s.wav"), 44, 1);
    // The file holds only 10 bytes of page 1, so byte 9 is the last real byte and byte 10 onward
    // reads as 0; page 30000 starts past the end and reads as all zeros.
    EXPECT_EQ(page1[9], file[44 + kWavePageBytes + 9]);
    EXPECT_EQ(page1[10], 0);
    const auto far = ReadWavePage(dir.File("s.wav"), 44, 30000);
    EXPECT_EQ(far[0], 0);
}

TEST(WaveViewMapping, CentreAndRoundedScale) {
    // A 315 × 102 view puts the centre at (157, 51) and scales x by 315 / 1000 = 0.315 and y by
    // 102 / 600 = 0.17, with y growing downward: DeviceY(300) is 51 - 51 = 0.
    const WaveViewMapping map(315, 102);
    EXPECT_EQ(map.DeviceX(0), 157);
    EXPECT_EQ(map.DeviceY(0), 51);
    EXPECT_EQ(map.DeviceX(-500), -1);  // 157 - 157.5, rounded away from zero
    EXPECT_EQ(map.DeviceX(497), 314);  // 157 + 156.555
    EXPECT_EQ(map.DeviceY(300), 0);
    EXPECT_EQ(map.DeviceY(-300), 102);
    EXPECT_EQ(map.DeviceY(273), 51 - 46);  // 46.41
    EXPECT_EQ(map.DeviceY(-273), 51 + 46);
}

TEST(WavePageX, MarksLieOnTheWaveformsPoints) {
    const auto points = WavePagePoints(std::vector<std::uint8_t>(kWavePageBytes));
    for (int k = 0; k < kWavePointCount; ++k) {
        // The points' x is summed in steps and truncated, the mark's is not.
        EXPECT_NEAR(WavePageX((k + 1) * 32.0), points[k].x, 1.0) << k;
    }
    // The page's first and last samples lie just outside the background.
    EXPECT_LT(WavePageX(0), kBackgroundLeft);
    EXPECT_LT(WavePageX(kWavePageSamples - 1), kBackgroundRight + 1);
}

TEST(PlayTime, MinutesSecondsAndCutTenths) {
    const std::pair<double, const char*> times[] = {
        {0.0, "0:00.0"},  {0.09, "0:00.0"},    {0.1, "0:00.1"},  {59.99, "0:59.9"},
        {60.0, "1:00.0"}, {754.27, "12:34.2"}, {-3.0, "0:00.0"}, {3600.0, "60:00.0"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(PlayTimeText(seconds), text) << seconds;
    }
    // The readout is the position, a slash and the total, each in the same format.
    EXPECT_EQ(PlayReadout(1.25, 15.0), "0:01.2 / 0:15.0");
}

TEST(SongEnvelope, TheLoudestSampleOfEveryBin) {
    // Bins of 4 samples: the loudest magnitude, -32768 included; a short last bin.
    const std::vector<std::int16_t> samples = {1, -5, 3, 2, -32768, 0, 7, 0, 9, 10};
    // The samples start at byte 6, and each bin covers 8 bytes, that is 4 samples: {1, -5, 3, 2}
    // gives 5, {-32768, 0, 7, 0} gives 32768, which needs uint16, and {9, 10} is a short last bin
    // giving 10.
    std::vector<std::uint8_t> bytes(6 + 2 * samples.size());
    for (std::size_t n = 0; n < samples.size(); ++n) {
        WriteLe16(bytes.data() + 6 + 2 * n, static_cast<std::uint16_t>(samples[n]));
    }
    const MemoryByteSource song(bytes);
    EXPECT_EQ(SongEnvelope(song, 6, 2 * samples.size(), 8),
              (std::vector<std::uint16_t>{5, 32768, 10}));
    // Data that the file does not hold reads as silence.
    EXPECT_EQ(SongEnvelope(song, 6, 2 * samples.size() + 8, 8),
              (std::vector<std::uint16_t>{5, 32768, 10, 0}));
    // A data length of 0 makes no bins at all.
    EXPECT_TRUE(SongEnvelope(song, 6, 0, 8).empty());
}

}  // namespace
}  // namespace voxmelo
