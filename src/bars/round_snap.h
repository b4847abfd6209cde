#pragma once

#include <cstdint>
#include <vector>

#include "musicdata/create_music.h"
#include "musicdata/precise/precise_analysis.h"

namespace voxmelo::bars {

// A round of taps (tap values in ms from the song's first sample, in order) moved onto the
// singing: each tap becomes the value on whose bar `analysis` writes the notes sung from where
// SnapBarStart finds the bar, in line with the tempo of the snapped bars before it
// (TapForNotesFrom). A tap whose bar would start before the song, or with no onset near,
// stays as it is.
std::vector<std::int32_t> SnapRound(const std::vector<precise::NoteAsSung>& notes,
                                    const std::vector<std::int32_t>& taps, int clickTiming,
                                    Analysis analysis);

}  // namespace voxmelo::bars
