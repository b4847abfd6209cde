/*
 * These tests cover ThinBeatTable, which keeps entry 0 and the taps at odd positions (the first,
 * third, fifth and so on). It zeroes every entry freed this way and returns the new tap count.
 * With fewer than eight taps it returns nullopt and leaves the table untouched. WithTaps builds a
 * table whose tap i is 1000 * i. TapsOf reads taps back from entry 1 up to the first zero entry.
 */
#include "rhythm/thinning.h"

#include <gtest/gtest.h>

#include <vector>

namespace voxmelo {
namespace {

BeatTable WithTaps(int taps, std::int32_t start = 777) {
    BeatTable beats{};
    beats[0] = start;
    for (int i = 1; i <= taps; ++i) {
        beats[i] = 1000 * i;
    }
    return beats;
}

std::vector<std::int32_t> TapsOf(const BeatTable& beats) {
    std::vector<std::int32_t> taps;
    // A zero entry ends the taps, so the test also depends on thinning zeroing the entries it
    // frees.
    for (int i = 1; i < kBeatEntries && beats[i] != 0; ++i) {
        taps.push_back(beats[i]);
    }
    return taps;
}

TEST(Thinning, KeepsTheOddTaps) {
    struct Case {
        int taps;
        std::vector<std::int32_t> kept;
    };
    const Case cases[] = {
        {8, {1000, 3000, 5000, 7000}},
        {9, {1000, 3000, 5000, 7000, 9000}},
        {20, {1000, 3000, 5000, 7000, 9000, 11000, 13000, 15000, 17000, 19000}},
    };
    for (const auto& c : cases) {
        BeatTable beats = WithTaps(c.taps);
        EXPECT_EQ(ThinBeatTable(beats), static_cast<int>(c.kept.size())) << c.taps;
        EXPECT_EQ(TapsOf(beats), c.kept) << c.taps;
        EXPECT_EQ(beats[0], 777) << "entry 0 stays";
        for (int i = static_cast<int>(c.kept.size()) + 1; i < kBeatEntries; ++i) {
            ASSERT_EQ(beats[i], 0) << c.taps << " taps, entry " << i;
        }
    }
}

TEST(Thinning, FewerThanEightTapsChangeNothing) {
    BeatTable beats = WithTaps(7);
    const BeatTable before = beats;
    EXPECT_EQ(ThinBeatTable(beats), std::nullopt);
    EXPECT_EQ(beats, before);
}

// Thinning 20 taps gives 10, and thinning again gives 5. The third call refuses because 5 is under
// eight. The result is every fourth original tap, starting with the first.
TEST(Thinning, RepeatsUntilFewerThanEightRemain) {
    BeatTable beats = WithTaps(20);
    EXPECT_EQ(ThinBeatTable(beats), 10);
    EXPECT_EQ(ThinBeatTable(beats), 5);
    EXPECT_EQ(ThinBeatTable(beats), std::nullopt);
    EXPECT_EQ(TapsOf(beats), (std::vector<std::int32_t>{1000, 5000, 9000, 13000, 17000}));
}

// The odd taps 1 to 95 number 48, so entry 48 holds tap 95 and entry 49 is cleared.
TEST(Thinning, AFullTableKeeps48) {
    BeatTable beats = WithTaps(95);
    EXPECT_EQ(ThinBeatTable(beats), 48);
    EXPECT_EQ(beats[48], 95000);
    EXPECT_EQ(beats[49], 0);
}

}  // namespace
}  // namespace voxmelo
