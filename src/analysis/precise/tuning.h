#pragma once

#include <vector>

#include "analysis/precise/voicing.h"

namespace voxmelo::precise {

// The singer's reference pitch over the song: how far, in semitones, their notes lie from
// equal temperament at A4 = 440 Hz, frame by frame. A constant offset plus a slow drift.
struct Tuning {
    std::vector<float> offset;  // one per frame
    float At(std::size_t frame) const { return offset.empty() ? 0.0f : offset[frame]; }
};

// Estimated from the steady voiced frames: the circular mean of their distances to the nearest
// semitone over the whole song, and the same mean over a sliding window of about 20 s, which
// follows a drift and falls back to the whole song's where little is sung. The offset where
// the singing begins is read in [-0.45, 0.55) semitones (exactly between two semitones is sharp
// of the lower one), and the drift is followed from there, past half a semitone if it goes on.
Tuning EstimateTuning(const PitchTrack& track);

}  // namespace voxmelo::precise
