/*
 * Moves a bar start onto the sung onset that scores best within reach. The score is the note's
 * accent, less the onset's distance from the tap and its distance from the next bar start that the
 * earlier bars' tempo predicts.
 */
#include "bars/tap_snap.h"

#include <algorithm>
#include <cmath>

#include "bars/onset_curves.h"

namespace voxmelo::bars {

double SnapBarStart(const std::vector<precise::NoteAsSung>& notes, double barStart,
                    const std::vector<double>& earlier, double reach) {
    const bool tempoKnown = earlier.size() >= 2;
    // The last bar length is carried on: starts at 10.0 and 12.0 predict 14.0.
    const double expected =
        tempoKnown ? 2.0 * earlier.back() - earlier[earlier.size() - 2] : barStart;
    // The binary search relies on the notes being in time order.
    const auto first = std::lower_bound(
        notes.begin(), notes.end(), barStart - reach,
        [](const precise::NoteAsSung& note, double at) { return note.onsetSeconds < at; });
    double best = barStart;
    // A note must score above 0 to win: an accent of 0.3 at full reach scores 0.3 - 0.6 = -0.3, so
    // barStart stays.
    double bestScore = 0.0;
    for (auto note = first; note != notes.end() && note->onsetSeconds <= barStart + reach; ++note) {
        const double fromTap = std::abs(note->onsetSeconds - barStart) / reach;
        const double fromTempo = tempoKnown ? std::abs(note->onsetSeconds - expected) / reach : 0.0;
        const double score = NoteAccent(notes, std::size_t(note - notes.begin())) - 0.6 * fromTap -
                             0.4 * std::min(fromTempo, 2.0);
        if (score > bestScore) {
            bestScore = score;
            best = note->onsetSeconds;
        }
    }
    return best;
}

}  // namespace voxmelo::bars
