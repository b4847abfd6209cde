#include "bars/round_snap.h"

#include "bars/tap_snap.h"
#include "bars/tap_values.h"

namespace voxmelo::bars {

std::vector<std::int32_t> SnapRound(const std::vector<precise::NoteAsSung>& notes,
                                    const std::vector<std::int32_t>& taps, int clickTiming) {
    std::vector<std::int32_t> snapped;
    std::vector<double> earlier;
    for (const std::int32_t tap : taps) {
        const double start = BarStartOfTap(tap, clickTiming);
        const double moved = start < 0.0 ? start : SnapBarStart(notes, start, earlier);
        // A tap value of 0 would end the table; a bar before the song has no tap value.
        snapped.push_back(moved < 0.0 ? tap : TapForBarStart(moved, clickTiming));
        earlier.push_back(moved);
    }
    return snapped;
}

}  // namespace voxmelo::bars
