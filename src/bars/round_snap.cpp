#include "bars/round_snap.h"

#include "bars/tap_values.h"
#include "bars/tapper_lateness.h"

namespace voxmelo::bars {

SnappedRound SnapRound(const std::vector<precise::NoteAsSung>& notes,
                       const std::vector<std::int32_t>& taps, int clickTiming, int stepsPerBar,
                       Analysis analysis) {
    SnappedRound round;
    const std::vector<double> times = TapTimes(taps);
    round.lateness = TapperLateness(notes, times, stepsPerBar);
    const std::vector<double> starts = SnappedBarStarts(notes, times, round.lateness, stepsPerBar);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // A tap value of 0 would end the table; a bar before the song has no tap value.
        round.taps.push_back(starts[i] < 0.0 ? taps[i]
                                             : TapForNotesFrom(starts[i], clickTiming, analysis));
    }
    return round;
}

}  // namespace voxmelo::bars
