#include "analysis/precise/step_placement.h"

#include <gtest/gtest.h>

namespace voxmelo::precise {
namespace {

TEST(StepPlacement, MovesNotesIntoC2ToCSharp5ByOctaves) {
    const std::pair<int, int> cases[] = {{36, 1},  {73, 38}, {69, 34}, {35, 12}, {24, 1}, {74, 27},
                                         {84, 37}, {96, 37}, {47, 12}, {48, 13}, {72, 37}};
    for (const auto& [semitone, index] : cases) {
        EXPECT_EQ(NoteIndexInRange(semitone), index) << semitone;
    }
}

// Bars of 16 steps of 1000 samples each, starting at sample 10000.
const std::vector<double> kTaps = {10000, 26000, 42000};

TEST(StepPlacement, GivesEachStepTheNoteCoveringMostOfIt) {
    const std::vector<TimedNote> notes = {
        {10000, 12400, 60},  // steps 0, 1, and less than half of 2
        {12400, 13700, 62},  // most of step 2 against the note before, then most of 3
        {15600, 16400, 64},  // less than half of step 5, less than half of step 6: rests
        {41500, 42600, 65},  // the end of bar 1 and the first step of bar 2
    };
    const StepNoteTable table = PlaceNotesOnSteps(notes, kTaps, 16);
    ASSERT_EQ(table.size(), 3u);
    const std::uint8_t c = NoteIndexInRange(60), d = NoteIndexInRange(62), f = NoteIndexInRange(65);
    EXPECT_EQ(table[0][0], c);
    EXPECT_EQ(table[0][1], c);
    EXPECT_EQ(table[0][2], d);
    EXPECT_EQ(table[0][3], d);
    EXPECT_EQ(table[0][4], kRest);
    EXPECT_EQ(table[0][5], kRest);
    EXPECT_EQ(table[0][6], kRest);
    EXPECT_EQ(table[1][15], f);
    EXPECT_EQ(table[2][0], f);
    EXPECT_EQ(table[2][1], kRest);
}

TEST(StepPlacement, TheLastBarIsAsLongAsTheOneBefore) {
    const std::vector<TimedNote> notes = {{42000 + 15 * 1000, 42000 + 16 * 1000, 67},
                                          {42000 + 16 * 1000, 60000, 69}};
    const StepNoteTable table = PlaceNotesOnSteps(notes, kTaps, 16);
    EXPECT_EQ(table[2][15], NoteIndexInRange(67));
}

TEST(StepPlacement, KeepsRepeatedNotesApartWithARest) {
    const std::vector<TimedNote> notes = {
        {10000, 14000, 60}, {14000, 18000, 60}, {18000, 19000, 62}, {19000, 20000, 62}};
    const StepNoteTable table = PlaceNotesOnSteps(notes, kTaps, 16);
    const std::uint8_t c = NoteIndexInRange(60), d = NoteIndexInRange(62);
    EXPECT_EQ(table[0][2], c);
    EXPECT_EQ(table[0][3], kRest);  // the first C gives up its last step
    EXPECT_EQ(table[0][4], c);
    EXPECT_EQ(table[0][7], c);
    // Two one-step notes cannot part: they stay one run.
    EXPECT_EQ(table[0][8], d);
    EXPECT_EQ(table[0][9], d);
}

TEST(StepPlacement, TwelveStepsAndNotesOutsideTheBars) {
    const std::vector<TimedNote> notes = {{0, 9000, 50}, {10000, 10000 + 16000.0 / 12, 52}};
    const StepNoteTable table = PlaceNotesOnSteps(notes, kTaps, 12);
    EXPECT_EQ(table[0][0], NoteIndexInRange(52));
    EXPECT_EQ(table[0][1], kRest);
    EXPECT_EQ(table[0][12], kRest);  // beyond the twelve steps nothing is written
}

TEST(StepPlacement, ASingleTapGivesABarOfRests) {
    const StepNoteTable table = PlaceNotesOnSteps({{0, 1e9, 60}}, {5000}, 16);
    ASSERT_EQ(table.size(), 1u);
    for (std::uint8_t step : table[0]) {
        EXPECT_EQ(step, kRest);
    }
}

}  // namespace
}  // namespace voxmelo::precise
