/*
 * Checks DetailLevels, which holds a series with absent slots as levels of runs, 4^level slots
 * each, keeping the low and high of each run's present values. Ranges read at any level over whole
 * runs must equal ranges read slot by slot. LevelFor picks the level for a given number of slots a
 * pixel, and Over rounds its edges out to whole runs.
 */
#include "noteeditor/detail_levels.h"

#include <gtest/gtest.h>

#include <random>

namespace voxmelo {
namespace {

// The value marking a slot with nothing in it, passed to DetailLevels so such slots are left out
// of every range.
constexpr float kAbsent = -1.0f;

// The literal range of [first, end): every slot read.
DetailLevels::Range Literal(const std::vector<float>& values, std::size_t first, std::size_t end) {
    // Starts empty and widens by one slot at a time, so an all-absent span stays empty and can be
    // checked against the level's answer.
    DetailLevels::Range range;
    for (std::size_t i = first; i < end && i < values.size(); ++i) {
        if (values[i] != kAbsent) {
            range.Add({values[i], values[i]});
        }
    }
    return range;
}

TEST(DetailLevels, EveryLevelAgreesWithTheSlotsOfItsWholeRuns) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pitch(36.0f, 84.0f);
    std::vector<float> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Voiced stretches with gaps, as a sung song has.
        values[i] = (i / 37) % 3 == 2 ? kAbsent : pitch(random);
    }
    const DetailLevels levels(values, kAbsent);
    EXPECT_EQ(levels.slotCount(), values.size());
    EXPECT_EQ(levels.levels(), 8u);  // 4^7 >= 5000
    for (std::size_t level = 0; level < levels.levels(); ++level) {
        const std::size_t run = DetailLevels::RunLength(level);
        // Starts lie on run boundaries, the last being the highest multiple of run not above 4000;
        // spans that run past 5000 slots are cut by Literal at the end of the values.
        for (std::size_t first : {std::size_t(0), run, 3 * run, 4000 / run * run}) {
            for (std::size_t length : {run, 2 * run, 5 * run}) {
                const auto got = levels.Over(first, first + length, level);
                const auto want = Literal(values, first, first + length);
                ASSERT_EQ(got.empty(), want.empty()) << level << " " << first;
                if (!want.empty()) {
                    EXPECT_EQ(got.low, want.low);
                    EXPECT_EQ(got.high, want.high);
                }
            }
        }
    }
}

TEST(DetailLevels, PicksTheCoarsestRunsNoLongerThanAPixelAndRoundsEdgesOut) {
    const DetailLevels levels(std::vector<float>(1000, 1.0f), kAbsent);
    // 4^1 = 4 slots a run first fits at 4.0 slots a pixel; 100 gives level 3, since 64 <= 100 <
    // 256.
    EXPECT_EQ(levels.LevelFor(0.3), 0u);
    EXPECT_EQ(levels.LevelFor(3.9), 0u);
    EXPECT_EQ(levels.LevelFor(4.0), 1u);
    EXPECT_EQ(levels.LevelFor(100.0), 3u);
    EXPECT_EQ(levels.LevelFor(1e9), levels.levels() - 1);

    std::vector<float> values(64, kAbsent);
    values[5] = 60.0f;
    const DetailLevels sparse(values, kAbsent);
    EXPECT_TRUE(sparse.Over(6, 64, 0).empty());
    EXPECT_FALSE(sparse.Over(6, 64, 1).empty());  // the run of 4 to 7 holds slot 5
    // A start of 8 is already a run boundary, so no rounding reaches slot 5.
    EXPECT_TRUE(sparse.Over(8, 64, 1).empty());
    EXPECT_TRUE(sparse.Over(10, 10, 0).empty());
    EXPECT_TRUE(DetailLevels().Over(0, 10, 0).empty());
    // A song without a voiced frame.
    EXPECT_TRUE(DetailLevels({}, kAbsent).Over(0, 10, 3).empty());
}

}  // namespace
}  // namespace voxmelo
