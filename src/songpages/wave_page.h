#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace voxmelo {

// The page view shows the song's sample data in pages of this many bytes.
inline constexpr std::int64_t kWavePageBytes = 65536;

// Every 32nd sample of a page from sample 32 on is a point of its waveform.
inline constexpr int kWavePointCount = 1023;

// The view's logical coordinates: 1000 × 600 units, y upward, (0, 0) at the frame's centre.
inline constexpr int kViewLogicalWidth = 1000;
inline constexpr int kViewLogicalHeight = 600;
// The white background lines run from y = -292 to 292, each from x = -494 to 497.
inline constexpr int kBackgroundLeft = -494;
inline constexpr int kBackgroundRight = 497;
inline constexpr int kBackgroundTop = 292;

struct LogicalPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LogicalPoint&) const = default;
};

// The waveform of one page of 16-bit little-endian mono samples; a page shorter than
// kWavePageBytes is silence where it ends. x runs from -495 in steps of 0.97 (accumulated,
// then truncated); y is the sample / 120, truncated (-273 to 273).
std::array<LogicalPoint, kWavePointCount> WavePagePoints(std::span<const std::uint8_t> page);

// The kWavePageBytes of page `page` of a song whose sample data begins at dataOffset; bytes
// past the file's end read as zero. Throws FileError.
std::array<std::uint8_t, kWavePageBytes> ReadWavePage(const std::string& path,
                                                      std::int64_t dataOffset, int page);

// The song's length as its RIFF header states it (chunk size + 8), as a signed 32-bit number.
// A file shorter than 8 bytes reads as zero-filled. Throws FileError.
std::int32_t SongFileLength(const std::string& path);

// How many pages ">" reaches for a file of the given length: the pages of everything past its
// first 65,536 bytes, rounded up. ">" stops at page PageLimit - 1.
std::int64_t PageLimit(std::int32_t songLength);

// The logical x at which sample `sampleInPage` of a page lies on its waveform (a fraction of
// a point where it falls between two).
double WavePageX(double sampleInPage);

// Samples of 16-bit mono sound in one page.
inline constexpr std::int64_t kWavePageSamples = kWavePageBytes / 2;

// Logical coordinates onto a client area of width × height pixels, rounded to the nearest
// pixel; logical (0, 0) lies on pixel (width / 2, height / 2).
class WaveViewMapping {
  public:
    WaveViewMapping(int width, int height) : width_(width), height_(height) {}
    int DeviceX(int x) const;
    int DeviceY(int y) const;

  private:
    int width_;
    int height_;
};

}  // namespace voxmelo
