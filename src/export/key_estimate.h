#pragma once

#include <vector>

#include "notemodel/note_model.h"

namespace voxmelo {

// A key and its signature: fifths from -7 (seven flats) to 7 (seven sharps).
struct KeySignature {
    int fifths = 0;
    bool minor = false;
    int tonic = 0;  // pitch class, 0 for C
    bool operator==(const KeySignature&) const = default;
};

// The key of a melody. The signature first: of the fifteen, those under which the fewest sung
// steps (durations summed per pitch class) fall outside the seven notes of the signature. Then
// among the major and minor keys of those signatures, the one whose Krumhansl-Kessler profile
// correlates best with the steps of each pitch class; keys within a small margin of the best
// are a tie, which the key whose tonic is the last note's pitch class wins. No notes: C major.
KeySignature EstimateKey(const std::vector<Note>& notes);

// The key's signature for a tonic and mode: the fewer accidentals; six as flats (G flat major,
// E flat minor).
KeySignature KeyOf(int tonic, bool minor);

// A pitch as a score writes it: letter, alteration in semitones, octave (C4 the middle C).
struct SpelledPitch {
    char step = 'C';
    int alter = 0;
    int octave = 4;
    bool operator==(const SpelledPitch&) const = default;
};

// The MIDI key spelled in the key: its own notes by the signature (F sharp in D major, G flat in
// D flat major), the others as the nearest on the line of fifths around the key (the leading
// note of a minor key raised: G sharp in A minor, C sharp in D minor), never a double
// accidental.
SpelledPitch SpellPitch(int key, const KeySignature& signature);

}  // namespace voxmelo
