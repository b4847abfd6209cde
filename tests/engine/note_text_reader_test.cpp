#include "musicfiles/note_text_reader.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "musicfiles/note_text.h"

namespace voxmelo {
namespace {

// The lengths that have a token of their own; a longer run is a note of the longest that fits,
// then a rest.
int NoteTokenSteps(int run) {
    for (int steps : {16, 12, 8, 6, 4, 3, 2, 1}) {
        if (steps <= run) {
            return steps;
        }
    }
    return 1;
}

// What the note text writer writes, read back: every run of a note starts a note of its token's
// length, in the octave of its index (index 1 is C2, MIDI key 36).
TEST(NoteTextReader, ReadsBackWhatTheWriterWrote) {
    for (int stepsPerBar : {12, 16}) {
        SCOPED_TRACE(stepsPerBar);
        // Runs of every length and every note index, with rests between some of them.
        StepNoteTable table;
        std::vector<TextNote> expected;
        int note = 1;
        for (int bar = 0; bar < 10; ++bar) {
            StepRow row{};
            row.fill(kRest);
            for (int step = (bar % 3 == 1) ? 1 : 0, run = 1 + bar % 5; step < stepsPerBar;
                 step += run + 1, run = run % 11 + 2) {
                const int length = std::min(run, stepsPerBar - step);
                std::fill_n(row.begin() + step, length, static_cast<std::uint8_t>(note));
                expected.push_back({bar, step, NoteTokenSteps(length), note + 35});
                note = note % kNoteCount + 1;
            }
            table.push_back(row);
        }
        const NoteText text = WriteNoteText(table, stepsPerBar, 10, true);
        const auto notes = ReadNoteText(std::span(text.text).first(10 * kNoteTextBytesPerBar),
                                        std::span(text.octaves).first(10 * kOctaveBytesPerBar),
                                        stepsPerBar, "voice1.bin", "voice2.bin");
        ASSERT_EQ(notes.size(), expected.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].bar, expected[i].bar) << i;
            EXPECT_EQ(notes[i].step, expected[i].step) << i;
            EXPECT_EQ(notes[i].steps, expected[i].steps) << i;
            EXPECT_EQ(notes[i].key, expected[i].key) << i;
        }
    }
}

}  // namespace
}  // namespace voxmelo
