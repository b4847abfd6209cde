#pragma once

#include <array>
#include <cstdint>

#include "musicfiles/step_grid.h"

namespace voxmelo {

// 48 records of 400 bytes, one per pair of bars, zero-filled.
inline constexpr int kNoteRecordBytes = 400;
inline constexpr int kNoteRecords = 48;
// One 32-byte block of octave digits per pair of bars, space-filled.
inline constexpr int kOctaveBlockBytes = 32;

struct NoteText {
    std::array<std::uint8_t, kNoteRecords * kNoteRecordBytes> text{};
    std::array<std::uint8_t, kNoteRecords * kOctaveBlockBytes> octaves{};
};

// The letter of a note index (C, D, E, F, G, A, B) and whether it is sharp; '0' for a value
// that is no note, leaving sharp as it was.
char NoteLetter(std::uint8_t note, int& sharp);

// The note text ("M1", one line per bar, "*ZZ") and the octave map of rows 0 to bars - 1 of
// the table; only complete pairs of bars are written. directOctave selects the octave the
// estimator found, otherwise each note's octave follows the one before it. Steps holding
// anything other than a note index 1 to 38 are written as rests.
NoteText WriteNoteText(const StepNoteTable& steps, int stepsPerBar, int bars, bool directOctave);

// voice1.bin holds 200 bytes per bar, voice2.bin 16.
inline constexpr int kNoteTextBytesPerBar = 200;
inline constexpr int kOctaveBytesPerBar = 16;

}  // namespace voxmelo
