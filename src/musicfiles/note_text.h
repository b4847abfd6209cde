#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "musicfiles/step_grid.h"

namespace voxmelo {

// 48 records of 400 bytes, one per pair of bars, zero-filled.
inline constexpr int kNoteRecordBytes = 400;
inline constexpr int kNoteRecords = 48;
// One 32-byte block of octave digits per pair of bars, space-filled.
inline constexpr int kOctaveBlockBytes = 32;

// The bars of a rhythm that the note text holds: complete pairs only, so with an odd number of
// bars the last one gets no notes.
inline constexpr int BarsWithNoteText(int bars) {
    return 2 * (bars / 2 < kNoteRecords ? bars / 2 : kNoteRecords);
}

struct NoteText {
    std::array<std::uint8_t, kNoteRecords * kNoteRecordBytes> text{};
    std::array<std::uint8_t, kNoteRecords * kOctaveBlockBytes> octaves{};
};

// The letter of a note index (C, D, E, F, G, A, B) and whether it is sharp; '0' for a value
// that is no note, leaving sharp as it was.
char NoteLetter(std::uint8_t note, int& sharp);

// One note as the note text spells it. Its octave digit, key / 12, is written as it is.
struct WrittenNote {
    int bar = 0;    // from 0
    int step = 0;   // first step within the bar
    int steps = 0;  // 1 to the bar's steps; see SoundingSteps
    int key = 0;    // MIDI key: 12 x octave digit + pitch class, 0 to 119
    bool operator==(const WrittenNote&) const = default;
};

// The steps of the length token a note of `steps` is written with: the longest of 1, 2, 3, 4,
// 6, 8, 12 and 16 up to it. The rest of a longer note is written as a rest token after it.
int SoundingSteps(int steps);

// The note text ("M1", one line per bar, "*ZZ") and the octave map of bars 0 to bars - 1;
// only complete pairs of bars are written, and notes outside them are left out. The notes are
// in time order, within their bar, and do not overlap; every step without a note is a rest.
// Each note is written on its own, also when the note before it has the same pitch.
NoteText WriteNotes(std::span<const WrittenNote> notes, int stepsPerBar, int bars);

// The note text of rows 0 to bars - 1 of the table: every run of one note index is a note
// (WriteNotes). directOctave selects the octave the estimator found, otherwise each note's
// octave follows the one before it. Steps holding anything other than a note index 1 to 38
// are written as rests.
NoteText WriteNoteText(const StepNoteTable& steps, int stepsPerBar, int bars, bool directOctave);

// voice1.bin holds 200 bytes per bar, voice2.bin 16.
inline constexpr int kNoteTextBytesPerBar = 200;
inline constexpr int kOctaveBytesPerBar = 16;

}  // namespace voxmelo
