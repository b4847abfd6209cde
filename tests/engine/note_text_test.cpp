/*
 * Checks the note text writer. WriteNoteText turns a step table into a text record padded with
 * zero bytes plus a map of octave digit characters. WriteNotes writes a list of notes the same
 * way, and NoteLetter names a note index. Each record case compares the record up to its first
 * zero byte and the first 32 octave bytes, which cover two bars of up to 16 steps.
 */
#include "musicfiles/note_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voxmelo {
namespace {

// A bar from runs of (value, steps).
StepRow Bar(std::initializer_list<std::pair<int, int>> runs) {
    // Runs are laid from step 0 onward, and steps left over stay 0, not kRest.
    StepRow row{};
    int at = 0;
    for (auto [value, steps] : runs) {
        for (int i = 0; i < steps; ++i) {
            row[at++] = static_cast<std::uint8_t>(value);
        }
    }
    return row;
}

constexpr int R = kRest;

// The text of the first record up to its first zero byte.
std::string FirstRecord(const NoteText& text) {
    return std::string(reinterpret_cast<const char*>(text.text.data()));
}

// The octave map is padded with spaces, not zeros, so a fixed count is read.
std::string Octaves(const NoteText& text, int bytes) {
    return std::string(reinterpret_cast<const char*>(text.octaves.data()), bytes);
}

TEST(NoteText, RecordsAndOctaveMaps) {
    struct Case {
        const char* name;
        StepNoteTable bars;
        int steps;
        bool direct;
        std::string record;
        std::string octaves;
    };
    const Case cases[] = {
        {"notes and a rest, direct octaves",
         {Bar({{29, 4}, {R, 4}, {32, 8}}), Bar({{R, 16}})},
         16,
         true,
         "M1\r\nO5E4CNO5G2\r\nCH\r\n*ZZ\r\n",
         "5       5                       "},
        {"the same bar first under From Melody",
         {Bar({{29, 4}, {R, 4}, {32, 8}}), Bar({{R, 16}})},
         16,
         false,
         "M1\r\nO5E4CNO5G2\r\nCH\r\n*ZZ\r\n",
         "4       4                       "},
        {"a rest bar, then a whole note",
         {Bar({{R, 16}}), Bar({{20, 16}})},
         16,
         true,
         "M1\r\nCH\r\nO5G1\r\n*ZZ\r\n",
         std::string(16, ' ') + "4" + std::string(15, ' ')},
        {"sharps and lengths that need a rest token",
         {Bar({{26, 2}, {16, 5}, {R, 9}}), Bar({{11, 7}, {R, 1}, {38, 3}, {R, 5}})},
         16,
         true,
         "M1\r\nO5C#8O5D#4CUCKCU\r\nO5A#4.CUCUO5C#8.CNCU\r\n*ZZ\r\n",
         "5 4             3       6       "},
        {"twelve steps: the second bar starts at byte 12",
         {Bar({{R, 12}}), Bar({{13, 12}})},
         12,
         true,
         "M1\r\nCI\r\nO5C2.\r\n*ZZ\r\n",
         std::string(12, ' ') + "4" + std::string(19, ' ')},
        {"a note across the bar line is two runs",
         {Bar({{R, 15}, {30, 1}}), Bar({{30, 16}})},
         16,
         true,
         "M1\r\nCICQO5F16\r\nO5F1\r\n*ZZ\r\n",
         std::string(15, ' ') + "55" + std::string(15, ' ')},
        {"From Melody: 10, 7, 3, then D sharp",
         {Bar({{10, 4}, {7, 4}, {3, 4}, {4, 4}}), Bar({{R, 16}})},
         16,
         false,
         "M1\r\nO5A4O5F#4O5D4O5D#4\r\nCH\r\n*ZZ\r\n",
         "3   3   4   4                   "},
        {"From Melody: from 19 a C goes up to 25",
         {Bar({{19, 8}, {13, 8}}), Bar({{R, 16}})},
         16,
         false,
         "M1\r\nO5F#2O5C2\r\nCH\r\n*ZZ\r\n",
         "4       5                       "},
        {"From Melody: from 7 a C goes to 13",
         {Bar({{10, 8}, {7, 4}, {1, 4}}), Bar({{R, 16}})},
         16,
         false,
         "M1\r\nO5A2O5F#4O5C4\r\nCH\r\n*ZZ\r\n",
         "3       3   4                   "},
    };
    for (const auto& c : cases) {
        const NoteText text = WriteNoteText(c.bars, c.steps, 2, c.direct);
        EXPECT_EQ(FirstRecord(text), c.record) << c.name;
        EXPECT_EQ(Octaves(text, 32), c.octaves) << c.name;
        // Every byte from the record's end up to kNoteRecordBytes must be zero.
        for (std::size_t i = c.record.size(); i < kNoteRecordBytes; ++i) {
            ASSERT_EQ(text.text[i], 0) << c.name << " byte " << i;
        }
    }
}

TEST(NoteText, OnlyCompletePairsOfBarsAreWritten) {
    // Five bars give two full pairs. Bar 5 has no partner and is not written.
    const StepNoteTable bars(5, Bar({{20, 16}}));
    const NoteText text = WriteNoteText(bars, 16, 5, true);
    // The second pair's record starts at byte 400. The third, at byte 800, stays empty.
    EXPECT_NE(text.text[400], 0);
    EXPECT_EQ(text.text[800], 0);
    // With 16 octave bytes per bar, byte 48 is bar 4's first step and byte 64 is bar 5's, which
    // holds only a space.
    EXPECT_EQ(text.octaves[64], ' ');
    EXPECT_EQ(text.octaves[48], '4');
}

TEST(NoteText, LongestRecordFitsItsRecord) {
    // Alternating two pitches on every step gives 16 one-step notes a bar, the most tokens a bar
    // can take. The record's 205 characters must still fit.
    StepRow alternating{};
    for (int i = 0; i < 16; ++i) {
        alternating[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 26 : 28);
    }
    const NoteText text = WriteNoteText({alternating, alternating}, 16, 2, false);
    EXPECT_EQ(FirstRecord(text).size(), 205u);
}

TEST(NoteLetter, LettersAndSharps) {
    const std::string letters = "CCDDEFFGGAAB";
    const std::string sharps = "010100101010";
    for (int note = 1; note <= 38; ++note) {
        // The -1 shows whether NoteLetter set the flag.
        int sharp = -1;
        // The letter and sharp flag repeat every 12 indices, counted from index 1 as C. For
        // example, index 14 maps to position 1, a sharp C.
        EXPECT_EQ(NoteLetter(static_cast<std::uint8_t>(note), sharp), letters[(note - 1) % 12])
            << note;
        EXPECT_EQ(sharp, sharps[(note - 1) % 12] - '0') << note;
    }
    int sharp = 7;
    // Indices 0 and 39 lie outside 1 to 38. They give '0' and leave the flag untouched, so 7
    // survives.
    EXPECT_EQ(NoteLetter(0, sharp), '0');
    EXPECT_EQ(NoteLetter(39, sharp), '0');
    EXPECT_EQ(sharp, 7);
}

}  // namespace
}  // namespace voxmelo

namespace voxmelo {
namespace {

// Notes as a user leaves them: each written on its own, in the octave given, a length without
// a token of its own as the longest token that fits and a rest.
TEST(NoteText, NotesAreWrittenAsGiven) {
    struct Case {
        const char* name;
        std::vector<WrittenNote> notes;
        int steps;
        std::string record;
        std::string octaves;
    };
    const Case cases[] = {
        {"two adjacent notes of one pitch",
         {{0, 0, 4, 60}, {0, 4, 4, 60}},
         16,
         "M1\r\nO5C4O5C4CK\r\nCH\r\n*ZZ\r\n",
         "5   5                           "},
        {"octave digits as given, whatever the melody",
         {{0, 0, 8, 83}, {0, 8, 8, 36}, {1, 0, 16, 61}},
         16,
         "M1\r\nO5B2O5C2\r\nO5C#1\r\n*ZZ\r\n",
         "6       3       5               "},
        {"five, seven and eleven steps",
         {{0, 0, 5, 62}, {0, 5, 7, 62}, {1, 1, 11, 70}},
         12,
         "M1\r\nO5D4CUO5D4.CU\r\nCUO5A#2CQ\r\n*ZZ\r\n",
         "5    5       5                  "},
        {"notes past the last pair of bars are left out",
         {{1, 4, 4, 48}, {2, 0, 4, 48}},
         16,
         "M1\r\nCH\r\nCNO5C4CK\r\n*ZZ\r\n",
         "                    4           "},
    };
    for (const auto& c : cases) {
        // Three bars are given, but only the first pair is written.
        const NoteText text = WriteNotes(c.notes, c.steps, 3);
        EXPECT_EQ(FirstRecord(text), c.record) << c.name;
        EXPECT_EQ(Octaves(text, 32), c.octaves) << c.name;
        // kNoteRecordBytes is where a second record would start. It must be empty, and the octave
        // block after the first must hold only spaces.
        EXPECT_EQ(text.text[kNoteRecordBytes], 0) << c.name;
        EXPECT_EQ(text.octaves[kOctaveBlockBytes], ' ') << c.name;
    }
}

}  // namespace
}  // namespace voxmelo
