/*
 * These tests cover how a bar's analysis windows become step notes. StepBoundaries splits a count
 * of windows into a count of steps. StepsPerBar turns an optional meter byte into 16 or 12 steps.
 * DecideStepNotes gives each step of each row either a note or kRest. It looks at the windows that
 * fall in that step, and it needs a level that rises with the noise level and with the note.
 */
#include "analysis/step_notes.h"
#include "musicfiles/meter_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace voxmelo {
namespace {

std::vector<int> StepStarts(int windows, int steps) {
    const auto bounds = StepBoundaries(windows, steps);
    return {bounds.begin(), bounds.begin() + steps};
}

TEST(StepBoundaries, KnownBars) {
    struct Case {
        int windows;
        int steps;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {40, 16, {0, 3, 6, 8, 11, 13, 16, 18, 21, 23, 26, 28, 31, 33, 36, 38}},
        {24, 12, {0, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},
        {30, 12, {0, 3, 6, 8, 11, 13, 16, 18, 21, 23, 26, 28}},
        {17, 16, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        // No more windows than steps: the last steps hold none.
        {3, 16, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {0, 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepStarts(c.windows, c.steps), c.starts) << c.windows << " windows";
        // The final boundary is always the window count, even for 0 windows, where every step is
        // empty.
        EXPECT_EQ(StepBoundaries(c.windows, c.steps)[c.steps], c.windows);
    }
}

TEST(StepsPerBar, MeterByte) {
    EXPECT_EQ(StepsPerBar(std::uint8_t{0}), 16);
    EXPECT_EQ(StepsPerBar(std::uint8_t{1}), 12);
    EXPECT_EQ(StepsPerBar(std::uint8_t{255}), 12);
    EXPECT_EQ(StepsPerBar(std::nullopt), 16);
}

// One bar of 16 windows and 16 steps, so that every step holds exactly its own window.
std::uint8_t DecideOne(WindowResult window, int noiseLevel) {
    // Steps 1 to 15 get {5, 0} filler windows, so only step 0's note depends on the case under
    // test.
    std::vector<std::vector<WindowResult>> rows(1, std::vector<WindowResult>(16, {5, 0}));
    rows[0][0] = window;
    return DecideStepNotes(rows, 16, noiseLevel)[0][0];
}

TEST(DecideStepNotes, ThresholdGrowsWithNoiseAndNote) {
    struct Case {
        const char* name;
        WindowResult window;
        int noiseLevel;
        std::uint8_t expected;
    };
    // The threshold pairs differ by exactly one. For note 20 at noise level 10 the cut-off is 78,
    // and for note 38 at noise level 100 it is 474. Notes 2 and 3 come back twelve higher, as 14
    // and 15.
    const Case cases[] = {
        {"equal to the threshold gives the note", {20, 40 + 38}, 10, 20},
        {"one below the threshold gives a rest", {20, 40 + 37}, 10, kRest},
        {"note 1 is always a rest", {1, 1000}, 0, kRest},
        {"note 3 is raised an octave", {3, 4}, 0, 15},
        {"note 2 is raised an octave", {2, 2}, 0, 14},
        {"note 4 below its threshold", {4, 5}, 0, kRest},
        {"noise level 100, note 38 needs 474", {38, 474}, 100, 38},
        {"noise level 100, note 38 at 473", {38, 473}, 100, kRest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideOne(c.window, c.noiseLevel), c.expected) << c.name;
    }
}

// With 32 windows, step 0 holds windows 0 to 2. Windows 1 and 2 tie at 300, above window 0's 100,
// so the earlier window 1 decides and the note is 20.
TEST(DecideStepNotes, ClearestWindowDecidesAndTheEarliestWinsATie) {
    // 32 windows in 16 steps: step 1 holds windows 0 to 2.
    std::vector<std::vector<WindowResult>> rows(1, std::vector<WindowResult>(32, {5, 500}));
    rows[0][0] = {10, 100};
    rows[0][1] = {20, 300};
    rows[0][2] = {30, 300};
    EXPECT_EQ(DecideStepNotes(rows, 16, 0)[0][0], 20);
}

TEST(DecideStepNotes, StepsWithoutWindowsAreRests) {
    // Row 0 has no windows, so all 12 of its steps rest. Row 1 has only two windows, so steps 0
    // and 1 get one window each and the later steps get none.
    std::vector<std::vector<WindowResult>> rows = {{}, {{12, 900}, {13, 900}}};
    const StepNoteTable table = DecideStepNotes(rows, 12, 0);
    for (int step = 0; step < 12; ++step) {
        EXPECT_EQ(table[0][step], kRest);
    }
    EXPECT_EQ(table[1][0], 12);
    EXPECT_EQ(table[1][1], 13);
    EXPECT_EQ(table[1][2], kRest);
}

}  // namespace
}  // namespace voxmelo
