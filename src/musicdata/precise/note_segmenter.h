#pragma once

#include <vector>

#include "musicdata/precise/tuning.h"
#include "musicdata/precise/voicing.h"

namespace voxmelo::precise {

// A note as sung: frames first to end - 1, its pitch as sung (MIDI number, not rounded) and the
// semitone the singer meant, their tuning taken out.
struct SungNote {
    std::size_t firstFrame = 0;
    std::size_t endFrame = 0;
    float midi = 0.0f;
    int semitone = 0;
};

// Steady-pitch regions of the track become notes. The pitch is followed through a window as
// long as a slow vibrato cycle, so vibrato, scoops and glides into a note do not make notes of
// their own; a new note begins where the voice stops, or the pitch settles on another semitone,
// or the loudness dips between two louder parts (a consonant between repeated notes).
std::vector<SungNote> SegmentNotes(const PitchTrack& track, const Tuning& tuning);

}  // namespace voxmelo::precise
