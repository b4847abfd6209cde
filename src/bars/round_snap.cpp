#include "bars/round_snap.h"

#include "bars/tap_snap.h"
#include "bars/tap_values.h"

namespace voxmelo::bars {

std::vector<std::int32_t> SnapRound(const std::vector<precise::NoteAsSung>& notes,
                                    const std::vector<std::int32_t>& taps, int clickTiming,
                                    Analysis analysis) {
    std::vector<std::int32_t> snapped;
    std::vector<double> earlier;
    for (const std::int32_t tap : taps) {
        const double start = BarStartOfTap(tap, clickTiming);
        const double moved = start < 0.0 ? start : SnapBarStart(notes, start, earlier);
        // A tap value of 0 would end the table; a bar before the song has no tap value. A tap
        // with no onset near stays as tapped, whichever analysis reads it.
        const bool stays = moved < 0.0 || moved == start;
        snapped.push_back(stays ? tap : TapForNotesFrom(moved, clickTiming, analysis));
        earlier.push_back(moved);
    }
    return snapped;
}

}  // namespace voxmelo::bars
