#pragma once

#include <cstdint>
#include <vector>

#include "analysis/create_music.h"
#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

struct SnappedRound {
    std::vector<std::int32_t> taps;  // tap values
    double lateness = 0.0;           // how long after the bar starts the taps came, seconds
};

// A round of taps (tap values in ms from the song's first sample, in order) moved onto the
// singing, whatever the click timing: the tapper's lateness is learnt from the whole round
// (TapperLateness), each tap is moved to the bar start it marks (SnappedBarStarts) and becomes
// the value on whose bar `analysis` writes the notes sung from there (TapForNotesFrom). A tap
// whose bar would start before the song stays as it is.
SnappedRound SnapRound(const std::vector<precise::NoteAsSung>& notes,
                       const std::vector<std::int32_t>& taps, int clickTiming, int stepsPerBar,
                       Analysis analysis);

}  // namespace voxmelo::bars
