/*
 * Turns one page of 16-bit little-endian mono samples into waveform points in the view's logical
 * coordinates, and maps those points to pixels through WaveViewMapping. ReadWavePage supplies the
 * page bytes and WavePagePoints turns them into points. SongFileLength and PageLimit bound how far
 * paging may go.
 */
#include "songpages/wave_page.h"

#include <cstdlib>

#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

namespace {

// a / b rounded to the nearest integer, halves away from zero; b > 0.
std::int64_t RoundedDivide(std::int64_t a, std::int64_t b) {
    // Doubling both sides rounds at the half. For example a = 7, b = 2 gives (14 + 2) / 4 = 4 for
    // 3.5, and a = -7 gives -4.
    const std::int64_t magnitude = (2 * std::llabs(a) + b) / (2 * b);
    return a < 0 ? -magnitude : magnitude;
}

constexpr int kSampleStride = 32;
constexpr int kFirstX = -495;
constexpr double kPointSpacing = 0.97;
constexpr int kSampleDivisor = 120;

}  // namespace

std::array<LogicalPoint, kWavePointCount> WavePagePoints(std::span<const std::uint8_t> page) {
    std::array<LogicalPoint, kWavePointCount> points{};
    double x = 0.0;
    for (int k = 0; k < kWavePointCount; ++k) {
        // Point k reads sample (k + 1) * 32, at byte (k + 1) * 64. Point 0 is at byte 64, and
        // point 1022 is at byte 65472, so a full page never runs short.
        const std::size_t at = static_cast<std::size_t>(k + 1) * kSampleStride * 2;
        std::int16_t sample = 0;
        // Both bytes of the sample must lie inside the page, otherwise the point stays at silence.
        if (at + 1 < page.size()) {
            sample = static_cast<std::int16_t>(ReadLe16(page.data() + at));
        }
        // x is truncated only after accumulating, so the steps come out as 0 or 1 pixel. For
        // example, x = 0, 0.97 and 1.94 give -495, -495 and -494. The division truncates toward
        // zero, so -32768 gives -273.
        points[k] = {static_cast<int>(x) + kFirstX, sample / kSampleDivisor};
        x += kPointSpacing;
    }
    return points;
}

double WavePageX(double sampleInPage) {
    // Points sit at sample 32, 64 and so on, so sample 32 lies at -495 and sample 48 lies at
    // -494.515. Unlike the points, this x is not truncated.
    return kFirstX + kPointSpacing * (sampleInPage / kSampleStride - 1);
}

std::array<std::uint8_t, kWavePageBytes> ReadWavePage(const std::string& path,
                                                      std::int64_t dataOffset, int page) {
    std::array<std::uint8_t, kWavePageBytes> bytes{};
    // The page number is widened by the int64 page size before multiplying. A negative offset
    // leaves the whole page zero.
    const std::int64_t offset = dataOffset + page * kWavePageBytes;
    const FileByteSource file(path);
    if (offset >= 0) {
        file.ReadZeroFilled(static_cast<std::uint64_t>(offset), bytes);
    }
    return bytes;
}

std::int32_t SongFileLength(const std::string& path) {
    std::array<std::uint8_t, 8> head{};
    FileByteSource(path).ReadZeroFilled(0, head);
    // Bytes 4 to 7 of a RIFF file hold the chunk size. The file's length is 8 more than that.
    return static_cast<std::int32_t>(ReadLe32(head.data() + 4) + 8u);
}

std::int64_t PageLimit(std::int32_t songLength) {
    const std::int64_t rest = std::int64_t{songLength} - kWavePageBytes;
    // For example, 65536 bytes gives 0 pages, 65537 gives 1, and 200000 gives (134464 + 65535) /
    // 65536 = 3.
    return rest <= 0 ? 0 : (rest + kWavePageBytes - 1) / kWavePageBytes;
}

int WaveViewMapping::DeviceX(int x) const {
    // For example, width 500 puts x = -495 at 250 + round(-247.5) = 2.
    return width_ / 2 +
           static_cast<int>(RoundedDivide(std::int64_t{x} * width_, kViewLogicalWidth));
}

int WaveViewMapping::DeviceY(int y) const {
    // y is subtracted because logical y runs upward. For example, height 300 puts y = 292 at 150 -
    // 146 = 4.
    return height_ / 2 -
           static_cast<int>(RoundedDivide(std::int64_t{y} * height_, kViewLogicalHeight));
}

}  // namespace voxmelo
