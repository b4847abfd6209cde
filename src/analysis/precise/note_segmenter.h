#pragma once

#include <vector>

#include "analysis/precise/tuning.h"
#include "analysis/precise/voicing.h"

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

// The parts of SegmentNotes, for a track that grows. Voiced runs part where the voice stops for
// more than kBridgeFrames, or comes back at a pitch more than kBridgeStep away; the frames of
// a bridged gap take the pitch before it.
inline constexpr std::size_t kBridgeFrames = 2;
inline constexpr float kBridgeStep = 0.6f;
// Each loudness the mean of its frame and the two beside it.
std::vector<float> SmoothedLoudness(const std::vector<float>& loudnessDb);
// Appends the notes of the voiced run first to end - 1: midi is the track's pitch with the
// gaps bridged, tuned the same less the tuning, loudness smoothed.
void SegmentRun(const PitchTrack& track, const std::vector<float>& midi,
                const std::vector<float>& tuned, const std::vector<float>& loudness,
                const Tuning& tuning, std::size_t first, std::size_t end,
                std::vector<SungNote>& notes);

}  // namespace voxmelo::precise
