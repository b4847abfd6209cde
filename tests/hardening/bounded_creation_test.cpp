// Any count.bin, however garbled, makes a creation of bounded work: at most 128 windows per bar
// are planned, only those inside the song are read, and no arithmetic on tap values overflows
// (the sanitizer build checks).
#include <gtest/gtest.h>

#include <atomic>
#include <climits>

#include "analysis/beat_grid.h"
#include "malformed_wavs.h"
#include "small_work_folder.h"
#include "workfiles/byte_source.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {
namespace {

// Counts every ReadAt on an in-memory song. The counter is mutable so that the const ReadAt can
// change it, and atomic so that it stays exact if several threads read.
class CountingSource final : public ByteSource {
  public:
    explicit CountingSource(std::span<const std::uint8_t> bytes) : inner_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        ++reads;
        return inner_.ReadAt(offset, out);
    }
    std::uint64_t Size() const override { return inner_.Size(); }
    mutable std::atomic<int> reads{0};

  private:
    MemoryByteSource inner_;
};

// The name goes to SCOPED_TRACE, so a failure shows which rhythm caused it.
struct Rhythm {
    const char* name;
    BeatTable beats;
};

// Fills the table from index 1 and leaves entry 0 zero. At most 95 taps are copied; the entries
// after them stay zero, and that zero ends the taps.
BeatTable Taps(std::vector<std::int32_t> taps) {
    BeatTable beats{};
    std::copy(taps.begin(), taps.begin() + std::min<std::ptrdiff_t>(taps.size(), 95),
              beats.begin() + 1);
    return beats;
}

std::vector<Rhythm> ExtremeRhythms() {
    std::vector<std::int32_t> hourly, alternating, descending, equal;
    for (int i = 0; i < 95; ++i) {
        // Since i < 95, i % 596 equals i, so the largest tap is 1 + 3600000 × 94 = 338400001,
        // inside int32. The added 1 keeps the first tap from being 0, which would end the table.
        hourly.push_back(1 + 3600000 * (i % 596));
        // Neighbouring taps differ by nearly 2^32, so any plain int32 subtraction between them
        // would overflow.
        alternating.push_back(i % 2 == 0 ? INT_MAX : INT_MIN);
        descending.push_back(INT_MAX - 1000 * i);
        equal.push_back(777);
    }
    return {
        {"highest taps", Taps({INT_MAX, INT_MAX, INT_MAX, INT_MAX})},
        {"lowest taps", Taps({INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 2})},
        {"from the lowest to the highest", Taps({INT_MIN, INT_MAX, INT_MIN, INT_MAX})},
        {"95 taps an hour apart", Taps(hourly)},
        {"95 taps between the extremes", Taps(alternating)},
        {"95 descending taps", Taps(descending)},
        {"95 equal taps", Taps(equal)},
        {"a negative first tap", Taps({-100000, 100, 200, 300})},
        {"two taps", Taps({100, 200})},
    };
}

// Counts nonzero entries from index 1 up to the first zero or kBeatEntries. Taps({100, 200}) gives
// 2, and "95 equal taps" gives 95.
int TapCount(const BeatTable& beats) {
    int taps = 0;
    while (taps + 1 < kBeatEntries && beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

TEST(BoundedCreation, OnlyKeptWindowsInsideTheSongAreRead) {
    const auto song = testing::MalformedWavs().front().bytes;
    for (const auto& rhythm : ExtremeRhythms()) {
        SCOPED_TRACE(rhythm.name);
        for (int clickTiming : {0, 100}) {
            for (int window : {2205, 4410}) {
                const auto plan =
                    PlanWindows(ComputeTapPositions(rhythm.beats, clickTiming), window);
                // However garbled the taps are, each bar gets at most kMaxWindowsPerBar windows.
                EXPECT_LE(plan.size(), std::size_t(TapCount(rhythm.beats)) * kMaxWindowsPerBar);
                const CountingSource source(song);
                const auto estimates = EstimateWindows(source, 44, window, plan, 1);
                EXPECT_EQ(estimates.size(), plan.size());
                // Each window that starts inside the song once; past it, one read at most.
                const auto inside = std::count_if(plan.begin(), plan.end(), [&](auto w) {
                    // A window begins 44 bytes plus 2 bytes per sample in. For example, window
                    // 2205 at index 3 starts at 44 + 13230 = 13274, and it counts as inside only
                    // when that is below the song's size.
                    return 44 + 2 * w.index * window < std::int64_t(song.size());
                });
                // Each window inside the song is read once, plus at most one read past the end.
                EXPECT_LE(source.reads, inside + 1);
                EXPECT_GE(source.reads, inside);
            }
        }
    }
}

TEST(BoundedCreation, ExtremeRhythmsStillGiveWholeFiles) {
    const auto song = testing::MalformedWavs().front().bytes;
    for (const auto& rhythm : ExtremeRhythms()) {
        SCOPED_TRACE(rhythm.name);
        testing::SmallWorkFolder folder(song);
        folder.beats = rhythm.beats;
        const CreationResult result = folder.Create(44);
        EXPECT_EQ(result.bars, TapCount(rhythm.beats));
        // The mix holds twice the song's data bytes after a stereo header.
        EXPECT_EQ(testing::ReadBytes(folder.paths.mixPath).size(),
                  kStereoHeaderBytes + 2 * testing::kMalformedDataBytes);
        // Each tap makes one bar, with 200 bytes of note text and 16 bytes of octave map per bar.
        EXPECT_EQ(testing::ReadBytes(folder.paths.notesPath).size(),
                  std::size_t(result.bars) * 200);
        EXPECT_EQ(testing::ReadBytes(folder.paths.octavePath).size(),
                  std::size_t(result.bars) * 16);
        EXPECT_TRUE(folder.NoTemporaryFiles());
    }
}

}  // namespace
}  // namespace voxmelo
