#include "bars/tapper_lateness.h"

#include <algorithm>
#include <cmath>

#include "bars/metric_fit.h"
#include "bars/onset_curves.h"
#include "bars/phrase_entries.h"
#include "bars/tap_snap.h"

namespace voxmelo::bars {

namespace {

using Notes = std::vector<precise::NoteAsSung>;

constexpr double kLatenessStep = 0.005;
// How far a tap strays from the tapper's habit, one way or the other.
constexpr double kTapJitter = 0.04;
// People tap from on time to 300 ms late, each with a habit of their own: any lateness in that
// span is as likely, one beyond it less so the further it lies, per tap.
constexpr double kUsualLateness = 0.12;
constexpr double kLeastUsualLateness = 0.0;
constexpr double kMostUsualLateness = 0.3;
constexpr double kBeyondUsualSpread = 0.05;
constexpr double kBeyondUsualCost = 0.5;
// What the fit of all the onsets to the bars' steps earns (MetricFit), against the taps on
// onsets: it tells a bar start from an onset half a beat away.
constexpr double kGridWeight = 3.0;
// What the phrase entries' places earn against the taps on onsets.
constexpr double kEntryWeight = 1.0;
// Bars beyond the first and last tap whose entries count, at the outer taps' bar length.
constexpr int kBarsBeyond = 2;
// A snapped tap moves at most this far, and less than this share of a beat.
constexpr double kSnapSeconds = 0.15;
constexpr double kSnapBeats = 0.4;
constexpr double kBetweenShare = 0.7;
constexpr double kPullSeconds = 0.07;

int BeatsOf(int stepsPerBar) {
    return stepsPerBar == 12 ? 3 : 4;
}

// What the onsets near a bar start earn: the strongest accent, as near as the jitter allows.
double OnsetsAt(const Notes& notes, const std::vector<double>& accents, double at) {
    const auto first = std::lower_bound(
        notes.begin(), notes.end(), at - 3.0 * kTapJitter,
        [](const precise::NoteAsSung& note, double t) { return note.onsetSeconds < t; });
    double best = 0.0;
    for (auto note = first; note != notes.end() && note->onsetSeconds <= at + 3.0 * kTapJitter;
         ++note) {
        const double d = (note->onsetSeconds - at) / kTapJitter;
        best = std::max(best, accents[std::size_t(note - notes.begin())] * std::exp(-0.5 * d * d));
    }
    return best;
}

// What the phrase entries earn where the bars `starts` put them in their bars.
double EntriesIn(const std::vector<PhraseEntry>& entries, const std::vector<double>& starts,
                 int beats) {
    const std::size_t n = starts.size();
    const double firstBar = starts[1] - starts[0];
    const double lastBar = starts[n - 1] - starts[n - 2];
    const double from = starts.front() - kBarsBeyond * firstBar;
    const double to = starts.back() + kBarsBeyond * lastBar;
    // Where a time falls in its bar, 0 to 1.
    const auto placeOf = [&](double seconds) {
        if (seconds < starts.front()) {
            return std::fmod((seconds - from) / firstBar, 1.0);
        }
        if (seconds >= starts.back()) {
            return std::fmod((seconds - starts.back()) / lastBar, 1.0);
        }
        const auto after = std::upper_bound(starts.begin(), starts.end(), seconds);
        const double start = *(after - 1);
        return (seconds - start) / (*after - start);
    };
    double score = 0.0;
    for (const PhraseEntry& entry : entries) {
        if (entry.seconds < from || entry.seconds >= to) {
            continue;
        }
        const double lead = entry.leadsTo < 0.0 ? 0.0 : placeOf(entry.leadsTo);
        score += EntryStrength(entry, lastBar) *
                 EntryScore(entry, placeOf(entry.seconds) * beats, lead * beats, beats);
    }
    return score;
}

}  // namespace

std::vector<double> TapTimes(const std::vector<std::int32_t>& tapsMs) {
    std::vector<double> times;
    for (const std::int32_t ms : tapsMs) {
        times.push_back(ms / 1000.0);
    }
    return times;
}

double TapperLateness(const Notes& notes, const std::vector<double>& taps, int stepsPerBar) {
    // With no singing there is nothing to learn from: the taps stand as they came.
    if (notes.empty()) {
        return 0.0;
    }
    if (taps.size() < 2) {
        return kUsualLateness;
    }
    std::vector<double> accents;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        accents.push_back(NoteAccent(notes, i));
    }
    const std::vector<PhraseEntry> entries = PhraseEntries(notes);
    const int beats = BeatsOf(stepsPerBar);
    double best = kUsualLateness;
    double bestScore = -1e300;
    std::vector<double> starts(taps.size());
    for (double late = kEarliestTapSeconds; late <= kLatestTapSeconds + 1e-9;
         late += kLatenessStep) {
        double score = 0.0;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            starts[i] = taps[i] - late;
            score += OnsetsAt(notes, accents, starts[i]);
        }
        score += kEntryWeight * EntriesIn(entries, starts, beats);
        double grid = -1e300;
        for (const int division : BeatDivisions(stepsPerBar)) {
            grid = std::max(grid, MetricFit(notes, starts, stepsPerBar, division));
        }
        score += kGridWeight * grid;
        const double beyond =
            std::max({0.0, kLeastUsualLateness - late, late - kMostUsualLateness}) /
            kBeyondUsualSpread;
        score -= kBeyondUsualCost * double(taps.size()) * beyond * beyond;
        if (score > bestScore) {
            bestScore = score;
            best = late;
        }
    }
    // The lateness to the millisecond: the middle of the taps' own distances to the onsets
    // they fell near.
    std::vector<double> distances;
    for (const double tap : taps) {
        const double at = tap - best;
        const auto first = std::lower_bound(
            notes.begin(), notes.end(), at - 2.0 * kTapJitter,
            [](const precise::NoteAsSung& note, double t) { return note.onsetSeconds < t; });
        double nearest = 1e9;
        for (auto note = first; note != notes.end() && note->onsetSeconds <= at + 2.0 * kTapJitter;
             ++note) {
            if (std::abs(note->onsetSeconds - at) < std::abs(nearest - at)) {
                nearest = note->onsetSeconds;
            }
        }
        if (nearest < 1e8) {
            distances.push_back(tap - nearest);
        }
    }
    if (distances.size() >= 2) {
        std::nth_element(distances.begin(),
                         distances.begin() + std::ptrdiff_t(distances.size() / 2), distances.end());
        best = std::clamp(distances[distances.size() / 2], kEarliestTapSeconds, kLatestTapSeconds);
    }
    return best;
}

std::vector<double> SnappedBarStarts(const Notes& notes, const std::vector<double>& taps,
                                     double lateness, int stepsPerBar) {
    std::vector<double> lengths;
    for (std::size_t i = 1; i < taps.size(); ++i) {
        lengths.push_back(taps[i] - taps[i - 1]);
    }
    double beat = 0.5;
    if (!lengths.empty()) {
        std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2),
                         lengths.end());
        beat = lengths[lengths.size() / 2] / BeatsOf(stepsPerBar);
    }
    const double reach = std::min(kSnapSeconds, kSnapBeats * beat);
    std::vector<double> snapped;
    std::vector<bool> moved;
    for (const double tap : taps) {
        snapped.push_back(SnapBarStart(notes, tap - lateness, snapped, reach));
        moved.push_back(snapped.back() != tap - lateness);
    }
    // A tap whose onsets all lie off the tempo line takes the nearest onset close by.
    for (std::size_t i = 0; i < taps.size(); ++i) {
        if (!moved[i]) {
            const double at = snapped[i];
            const auto first = std::lower_bound(
                notes.begin(), notes.end(), at - kPullSeconds,
                [](const precise::NoteAsSung& note, double t) { return note.onsetSeconds < t; });
            for (auto note = first; note != notes.end() && note->onsetSeconds <= at + kPullSeconds;
                 ++note) {
                if (!moved[i] || std::abs(note->onsetSeconds - at) < std::abs(snapped[i] - at)) {
                    snapped[i] = note->onsetSeconds;
                    moved[i] = true;
                }
            }
        }
    }
    // A bar with no onset near (a rest, a note held over its line) between two that have one
    // goes mostly where they put it: they stand on the singing, the tap strays.
    for (std::size_t i = 1; i + 1 < taps.size(); ++i) {
        if (!moved[i] && moved[i - 1] && moved[i + 1]) {
            const double between = 0.5 * (snapped[i - 1] + snapped[i + 1]);
            snapped[i] = kBetweenShare * between + (1.0 - kBetweenShare) * snapped[i];
        }
    }
    return snapped;
}

}  // namespace voxmelo::bars
