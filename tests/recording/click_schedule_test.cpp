/*
 * Checks ClickSchedule, which places a RecordingPlan's count-in and song bars on frames at a given
 * sample rate. It renders the clicks into any frame range and maps frames back to bars. The file
 * also checks the limits PlanFault reports.
 */
#include "recording/click_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "recording/round_trip.h"

namespace voxmelo::recording {
namespace {

TEST(ClickSchedule, BarsFollowTempoMeterAndCountIn) {
    struct Case {
        RecordingPlan plan;
        std::int64_t firstBar;  // frame of the song's first bar
        std::int64_t secondBar;
    };
    // A bar lasts beatsPerBar·60/tempo seconds. At 120 with 4 beats that is 2 s, or 88200 frames,
    // and one count-in bar puts the first song bar there. At 200 with 3 beats it is 0.9 s, or
    // 39690 frames.
    const Case cases[] = {
        {{.tempo = 120, .beatsPerBar = 4, .countInBars = 1, .bars = 4}, 88200, 176400},
        {{.tempo = 90, .beatsPerBar = 3, .countInBars = 2, .bars = 4}, 176400, 264600},
        {{.tempo = 60, .beatsPerBar = 4, .countInBars = 0, .bars = 4}, 0, 176400},
        {{.tempo = 200, .beatsPerBar = 3, .countInBars = 1, .bars = 4}, 39690, 79380},
    };
    for (const Case& c : cases) {
        const ClickSchedule clicks(c.plan, 44100);
        const std::vector<std::int64_t> bars = clicks.SongBarFrames();
        ASSERT_EQ(bars.size(), 4u);
        EXPECT_EQ(bars[0], c.firstBar) << c.plan.tempo;
        EXPECT_EQ(bars[1], c.secondBar) << c.plan.tempo;
        EXPECT_EQ(clicks.BarAt(bars[0]), 1);
        EXPECT_EQ(clicks.BarAt(bars[1] - 1), 1);
        EXPECT_EQ(clicks.BarAt(bars[3]), 4);
        // Frames before the first song bar, inside the count-in, give bar 0 or less.
        EXPECT_LE(clicks.BarAt(bars[0] - 1), 0);
        EXPECT_EQ(clicks.EndFrame(), clicks.BarFrame(4) + 22050);
    }
}

TEST(ClickSchedule, RendersEachBeatWhereItFallsWhateverTheBlocks) {
    // At 97 a beat is 27278.35 frames, so beat positions do not fall on whole frames. The count-in
    // and three bars make the 12 beats checked below.
    const RecordingPlan plan{.tempo = 97, .beatsPerBar = 3, .countInBars = 1, .bars = 3};
    const ClickSchedule clicks(plan, 44100);
    // One render of the whole against renders in odd blocks.
    std::vector<float> whole(std::size_t(clicks.EndFrame()));
    clicks.Render(0, whole);
    std::vector<float> pieces(whole.size());
    for (std::size_t first = 0; first < pieces.size(); first += 333) {
        const std::size_t size = std::min<std::size_t>(333, pieces.size() - first);
        clicks.Render(std::int64_t(first), std::span(pieces).subspan(first, size));
    }
    EXPECT_EQ(whole, pieces);
    for (int beat = 0; beat < 12; ++beat) {
        const std::int64_t at = clicks.BeatFrame(beat);
        EXPECT_NEAR(double(ClickOnset(whole, at - 200, at + 2000)), double(at), 2) << beat;
    }
    // A result of -1 means no onset was found between beats 1 and 2.
    EXPECT_EQ(ClickOnset(whole, clicks.BeatFrame(1) + 2000, clicks.BeatFrame(2) - 10), -1);
}

TEST(RecordingPlan, RefusesWhatCannotBeRecorded) {
    EXPECT_EQ(PlanFault({}), "");
    EXPECT_NE(PlanFault({.tempo = 39}), "");
    EXPECT_NE(PlanFault({.tempo = 201}), "");
    EXPECT_NE(PlanFault({.beatsPerBar = 2}), "");
    EXPECT_NE(PlanFault({.countInBars = 3}), "");
    EXPECT_NE(PlanFault({.bars = 0}), "");
    EXPECT_NE(PlanFault({.bars = 96}), "");
}

}  // namespace
}  // namespace voxmelo::recording
