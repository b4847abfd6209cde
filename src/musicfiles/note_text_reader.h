#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <vector>
#include "workfiles/file_error.h"

#include "workfiles/work_paths.h"

namespace voxmelo {

// One note as the note text and the octave map give it.
struct TextNote {
    int bar = 0;    // from 0
    int step = 0;   // first step within the bar
    int steps = 0;  // length in steps, as its length token says
    int key = 0;    // MIDI key: 12 x octave digit + pitch class, so digit 5 with C is 60
    // The note as written: its steps, plus the rest token right after it when the two make a
    // length without a token of its own and more rest follows, which is how the writer spells
    // such a note before a rest (WriteNotes: "4" "CU" "CQ" is a note of 5 and a rest of 3, not
    // a note of 4 and a rest of 4, which would be "4" "CN"). Writing the notes with these
    // lengths gives back the same bytes.
    int heldSteps = 0;
};

// Reads voice1.bin (records of two bars, up to the first that starts with a zero byte) and
// voice2.bin (a 32-byte block of octave digits per record) back into notes. A note sounds for its
// length token; a rest token after it is a rest, as the text reads. Throws InputError naming
// textName or octaveName and the bar for text that is not note text, a bar that does not hold
// stepsPerBar steps or a note without an octave digit.
std::vector<TextNote> ReadNoteText(std::span<const std::uint8_t> text,
                                   std::span<const std::uint8_t> octaves, int stepsPerBar,
                                   const std::string& textName, const std::string& octaveName);

// The music data of the work folders: voice1.bin and voice2.bin read as notes.
struct NoteTextFiles {
    std::vector<TextNote> notes;
    int bars = 0;  // the bars voice1.bin holds
};

// Reads voice1.bin and voice2.bin of the work folders; nothing when voice1.bin is empty (no
// music data yet), and then voice2.bin is not read. Throws FileError for a file that cannot be
// read, InputError as ReadNoteText does.
std::optional<NoteTextFiles> LoadNoteText(const WorkPaths& paths, int stepsPerBar);

// The one refusal of music data made for another rhythm, worded alike by every verb: the note
// text at notesPath holds notes for textBars bars, count.bin taps for tappedBars.
InputError MusicOfAnotherRhythm(const std::string& notesPath, int textBars, int tappedBars);

}  // namespace voxmelo
