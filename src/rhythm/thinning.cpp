/*
 * Keeps the odd-numbered taps of a beat table and returns how many remain. With taps in entries 1
 * to 8, it keeps entries 1, 3, 5 and 7 and returns 4. With entry 8 empty, the table is left
 * unchanged.
 */
#include "rhythm/thinning.h"

namespace voxmelo {

std::optional<int> ThinBeatTable(BeatTable& beats) {
    if (beats[8] == 0) {
        return std::nullopt;
    }
    const BeatTable original = beats;
    constexpr int kKept = kBeatEntries / 2;
    for (int i = 1; i <= kKept; ++i) {
        beats[i] = original[2 * i - 1];
    }
    for (int i = kKept + 1; i < kBeatEntries; ++i) {
        beats[i] = 0;
    }
    int taps = 0;
    while (taps + 1 < kBeatEntries && beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

}  // namespace voxmelo
