/*
 * Scores given bar starts against the same grid moved a beat earlier and a beat later. It uses
 * note accents near each candidate downbeat plus where phrase entries fall in the bar. The
 * unshifted grid's summed lead per bar is the margin. Four-bar blocks where that grid does not
 * lead become uncertain spans. The judgement is sure only with both enough margin and few
 * uncertain bars.
 */
#include "bars/bar_confidence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bars/onset_curves.h"
#include "bars/phrase_entries.h"

namespace voxmelo::bars {

namespace {

using Notes = std::vector<precise::NoteAsSung>;

// Window in seconds on each side of a candidate downbeat within which note accents count.
constexpr double kNear = 0.07;
// Bars judged together: a stretch this long that a shifted grid fits as well is uncertain.
constexpr std::size_t kStretchBars = 4;
constexpr double kSureMargin = 0.25;
constexpr double kMostUncertainShare = 0.25;

// Returns the strongest accent among notes whose onset lies within kNear of at, found by binary
// search over the time-ordered notes. It gives 0 when no note is that close.
double AccentNear(const Notes& notes, const std::vector<double>& accents, double at) {
    const auto first = std::lower_bound(
        notes.begin(), notes.end(), at - kNear,
        [](const precise::NoteAsSung& note, double t) { return note.onsetSeconds < t; });
    double best = 0.0;
    for (auto note = first; note != notes.end() && note->onsetSeconds <= at + kNear; ++note) {
        best = std::max(best, accents[std::size_t(note - notes.begin())]);
    }
    return best;
}

}  // namespace

BarsJudgement JudgeBars(const Notes& notes, const std::vector<double>& bars, int stepsPerBar) {
    BarsJudgement judgement;
    if (bars.size() < 2 || notes.empty()) {
        return judgement;
    }
    // Twelve steps per bar is taken as three beats, and any other count as four.
    const int beats = stepsPerBar == 12 ? 3 : 4;
    std::vector<double> accents;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        accents.push_back(NoteAccent(notes, i));
    }
    const std::vector<PhraseEntry> entries = PhraseEntries(notes);
    // Each bar's cues for the grid as it is, a beat earlier and a beat later.
    const std::size_t n = bars.size() - 1;
    std::vector<std::array<double, 3>> cues(n);
    std::size_t e = 0;
    for (std::size_t b = 0; b < n; ++b) {
        const double start = bars[b];
        const double length = bars[b + 1] - start;
        const double beat = length / beats;
        for (int s = 0; s < 3; ++s) {
            cues[b][std::size_t(s)] = AccentNear(notes, accents, start + (s - 1) * beat);
        }
        while (e < entries.size() && entries[e].seconds < start) {
            ++e;
        }
        for (std::size_t k = e; k < entries.size() && entries[k].seconds < start + length; ++k) {
            const PhraseEntry& entry = entries[k];
            const double place = (entry.seconds - start) / beat;
            const double lead = entry.leadsTo < 0.0 ? 0.0 : (entry.leadsTo - start) / beat;
            const auto inBar = [&](double beatsIn) {
                // The double fmod wraps a beat position into [0, beats) even when it is negative:
                // with four beats, -1 becomes 3.
                return std::fmod(std::fmod(beatsIn, double(beats)) + beats, double(beats));
            };
            for (int s = 0; s < 3; ++s) {
                cues[b][std::size_t(s)] +=
                    EntryStrength(entry, length) *
                    EntryScore(entry, inBar(place - (s - 1)), inBar(lead - (s - 1)), beats);
            }
        }
    }
    const auto marginOf = [&](std::size_t from, std::size_t to) {
        std::array<double, 3> sums{};
        for (std::size_t b = from; b < to; ++b) {
            for (std::size_t s = 0; s < 3; ++s) {
                sums[s] += cues[b][s];
            }
        }
        // Positive when the grid as given beats the better of the two shifted grids over those
        // bars.
        return sums[1] - std::max(sums[0], sums[2]);
    };
    judgement.margin = marginOf(0, n) / double(n);
    double uncertainBars = 0.0;
    // With fewer than four bars, a single block covers them all. Adjacent uncertain blocks merge
    // into one span.
    for (std::size_t b = 0; b + kStretchBars <= std::max(n, kStretchBars); b += kStretchBars) {
        const std::size_t to = std::min(n, b + kStretchBars);
        if (marginOf(b, to) <= 0.0) {
            uncertainBars += double(to - b);
            if (!judgement.uncertain.empty() && judgement.uncertain.back().second == bars[b]) {
                judgement.uncertain.back().second = bars[to];
            } else {
                judgement.uncertain.emplace_back(bars[b], bars[to]);
            }
        }
    }
    judgement.sure =
        judgement.margin >= kSureMargin && uncertainBars <= kMostUncertainShare * double(n);
    return judgement;
}

}  // namespace voxmelo::bars
