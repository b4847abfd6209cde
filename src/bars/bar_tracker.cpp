#include "bars/bar_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "bars/meter_choice.h"
#include "bars/onset_curves.h"
#include "bars/phrase_entries.h"
#include "bars/tap_snap.h"
#include "bars/tapper_lateness.h"

namespace voxmelo::bars {

namespace {

using Notes = std::vector<precise::NoteAsSung>;

constexpr float kUnreached = -std::numeric_limits<float>::infinity();

// Sung beats from 45 to 190 a minute, bar lengths 2% apart.
constexpr double kSlowestBeat = 60.0 / 45.0;
constexpr double kFastestBeat = 60.0 / 190.0;
constexpr double kPeriodRatio = 1.02;
// A bar may be up to 6% longer or shorter than the one before: rubato, and slowing down or
// speeding up over a few bars.
constexpr int kMaxPeriodChange = 3;
constexpr float kChangeCost = 1.0f;
// Without taps the tempo is drawn towards a beat of 100 a minute, by this much per second of
// bars per octave squared: enough to prefer the bar over the half bar, weak against the
// singing.
constexpr double kFreeTempoBeat = 0.6;
constexpr double kFreeTempoCost = 1.0;
constexpr double kFollowTempoCost = 2.0;
// Followed bars are at most this many times as long or short as the tapped ones: a song may
// drift by a fifth over a song, not by half again.
constexpr double kFollowedLengthSpan = 1.25;
// A tempo the singer gives holds the bars near it, within a few percent.
constexpr double kHintedTempoCost = 40.0;
// The first and last bar may start this much after the first or last onset that they hold.
constexpr double kEdgeSeconds = 0.06;
// A found bar start is moved onto a note onset this near.
constexpr double kOnsetPullSeconds = 0.05;

// How likely a sung onset is on a step of each level (bar start, beat, half beat, quarter
// beat), and anywhere else: each step scores as the log-likelihood of what it holds, so that a
// grid twice as fine pays for its empty steps and one twice as coarse for the onsets it misses.
constexpr double kLevelChances[] = {0.85, 0.6, 0.25, 0.07};
constexpr double kStrayChance = 0.03;
// What the bar start's accent earns.
constexpr float kAccentWeight = 1.5f;
// What a phrase entry earns, times its place's log-likelihood ratio (EntryPlaceScore): where
// phrases come in tells the downbeat when every beat holds onsets alike.
constexpr float kEntryWeight = 3.0f;

// The bar grids that one set of curves is scored against.
class BarScorer {
  public:
    // Only steps between the frames `sung.first` and `sung.second` (the singing) score: bars of
    // chains that reach before or after it differently are judged on the same time.
    // A bar of `beats` beats (3 or 2 in 12 steps, 4 in 16) whose length is within `lengths`
    // (seconds), drawn towards beats of tempoBeat by tempoCost.
    BarScorer(const OnsetCurves& curves, std::pair<int, int> sung, int stepsPerBar, int beats,
              double tempoBeat, double tempoCost, std::pair<double, double> lengths)
        : curves_(curves), sung_(sung), stepsPerBar_(stepsPerBar), beats_(beats) {
        const int stepsPerBeat = stepsPerBar / beats;
        // The beat's halves: eighths in 3/4 and 4/4, the three eighths of a 6/8 beat.
        const int half = stepsPerBeat == 6 ? 2 : stepsPerBeat / 2;
        for (int k = 0; k < stepsPerBar; ++k) {
            const int level = k == 0 ? 0 : k % stepsPerBeat == 0 ? 1 : k % half == 0 ? 2 : 3;
            const double chance = kLevelChances[level];
            const double held = std::log(chance / kStrayChance);
            const double empty = std::log(1.0 - chance);
            held_.push_back(static_cast<float>(held - empty));
            empty_.push_back(static_cast<float>(empty));
        }
        // Bars as long as sung beats allow, within `lengths` when that leaves any.
        double shortest = std::max(lengths.first, beats * kFastestBeat);
        double longest = std::min(lengths.second, beats * kSlowestBeat);
        if (shortest > longest) {
            shortest = beats * kFastestBeat;
            longest = beats * kSlowestBeat;
        }
        for (double period = shortest; period <= longest; period *= kPeriodRatio) {
            const double frames = period / OnsetCurves::kFrameSeconds;
            periodFrames_.push_back(static_cast<int>(std::lround(frames)));
            std::vector<int> offsets;
            for (int k = 0; k < stepsPerBar; ++k) {
                offsets.push_back(static_cast<int>(std::lround(frames * k / stepsPerBar)));
            }
            offsets_.push_back(offsets);
            const double octaves = std::log2(period / beats / tempoBeat);
            tempoCosts_.push_back(static_cast<float>(tempoCost * octaves * octaves * period));
        }
    }

    int Periods() const { return static_cast<int>(periodFrames_.size()); }
    int PeriodFrames(int j) const { return periodFrames_[std::size_t(j)]; }

    // The period index nearest a bar length in seconds.
    int PeriodIndexOf(double seconds) const {
        const double frames = seconds / OnsetCurves::kFrameSeconds;
        int best = 0;
        for (int j = 1; j < Periods(); ++j) {
            if (std::abs(PeriodFrames(j) - frames) < std::abs(PeriodFrames(best) - frames)) {
                best = j;
            }
        }
        return best;
    }

    // How well a bar from frame t with period j fits the onsets.
    float Score(int t, int j) const {
        const auto& offsets = offsets_[std::size_t(j)];
        float score = 0.0f;
        for (int k = 0; k < stepsPerBar_; ++k) {
            const int f = t + offsets[std::size_t(k)];
            if (f >= sung_.first && f <= sung_.second) {
                score +=
                    empty_[std::size_t(k)] + held_[std::size_t(k)] * curves_.onsets[std::size_t(f)];
            }
        }
        if (t >= sung_.first && t <= sung_.second) {
            score += kAccentWeight * curves_.accents[std::size_t(t)];
        }
        return score + kEntryWeight * Entries(t, j) - tempoCosts_[std::size_t(j)];
    }

  private:
    // What the places of the phrase entries in the bar from frame t of period j earn.
    float Entries(int t, int j) const {
        if (t < 0 || t >= int(curves_.Frames())) {
            return 0.0f;
        }
        const int end = t + periodFrames_[std::size_t(j)];
        float score = 0.0f;
        for (std::size_t e = std::size_t(curves_.firstEntryFrom[std::size_t(t)]);
             e < curves_.entryFrames.size() && curves_.entryFrames[e] < end; ++e) {
            const int f = curves_.entryFrames[e];
            if (f < sung_.first || f > sung_.second) {
                continue;
            }
            const double period = periodFrames_[std::size_t(j)];
            const PhraseEntry& entry = curves_.entryNotes[e];
            const double lead = entry.leadsTo < 0.0 ? 0.0 : curves_.FrameOf(entry.leadsTo) - t;
            score += EntryStrength(entry, period * OnsetCurves::kFrameSeconds) *
                     EntryScore(entry, double(f - t) / period * beats_,
                                std::fmod(lead / period, 1.0) * beats_, beats_);
        }
        return score;
    }

    const OnsetCurves& curves_;
    std::pair<int, int> sung_;
    int stepsPerBar_;
    int beats_;
    std::vector<float> held_;   // what an onset on each step earns over an empty step
    std::vector<float> empty_;  // what each empty step costs
    std::vector<int> periodFrames_;
    std::vector<std::vector<int>> offsets_;
    std::vector<float> tempoCosts_;
};

float ChangeCost(int d) {
    return kChangeCost * float(d * d);
}

// A chain of bars found by dynamic programming over (bar start frame, bar period): forward,
// each bar follows the one before it; every chain covers the same onsets, so chains of
// different tempos compare fairly.
class BarChain {
  public:
    BarChain(const BarScorer& scorer, int frames)
        : scorer_(scorer),
          periods_(scorer.Periods()),
          frames_(frames),
          best_(std::size_t(frames) * std::size_t(periods_), kUnreached),
          previous_(best_.size(), 0) {}

    // Bars from a bar that holds firstFrame, or (with an anchor) from a bar that starts at
    // anchor->first after a bar of period anchor->second, to a bar that starts by lastFrame and
    // reaches past it.
    std::vector<int> Forward(std::optional<std::pair<int, int>> anchor, int firstFrame,
                             int lastFrame) {
        for (int t = 0; t < frames_; ++t) {
            for (int j = 0; j < periods_; ++j) {
                float start = kUnreached;
                if (anchor) {
                    const auto [at, period] = *anchor;
                    if (t == at && std::abs(j - period) <= kMaxPeriodChange) {
                        start = -ChangeCost(j - period);
                    }
                } else if (t <= firstFrame && t + scorer_.PeriodFrames(j) > firstFrame) {
                    start = 0.0f;
                }
                Reach(t, j, start, [&](int jp) -> std::optional<int> {
                    const int tp = t - scorer_.PeriodFrames(jp);
                    return tp >= 0 ? std::optional(tp) : std::nullopt;
                });
            }
        }
        std::vector<int> starts;
        for (auto end = BestBarOver(std::min(lastFrame, frames_ - 1), true, lastFrame); end;) {
            auto& [t, j] = *end;
            starts.push_back(t);
            const std::int8_t d = previous_[Index(t, j)];
            if (d == kStart) {
                break;
            }
            j += d;
            t -= scorer_.PeriodFrames(j);
            if (t < 0) {
                break;
            }
        }
        std::reverse(starts.begin(), starts.end());
        return starts;
    }

    // Bars before a known bar that starts at `anchor` with period `anchorPeriod`, back to a bar
    // that starts by firstFrame and reaches past it.
    std::vector<int> Backward(int anchor, int anchorPeriod, int firstFrame) {
        for (int t = std::min(anchor, frames_) - 1; t >= 0; --t) {
            for (int j = 0; j < periods_; ++j) {
                const int tn = t + scorer_.PeriodFrames(j);
                const float start = tn == anchor && std::abs(j - anchorPeriod) <= kMaxPeriodChange
                                        ? -ChangeCost(j - anchorPeriod)
                                        : kUnreached;
                Reach(t, j, start, [&](int) -> std::optional<int> {
                    return tn < anchor ? std::optional(tn) : std::nullopt;
                });
            }
        }
        std::vector<int> starts;
        for (auto end = BestBarOver(std::min(firstFrame, anchor - 1), false, firstFrame); end;) {
            auto& [t, j] = *end;
            starts.push_back(t);
            const std::int8_t d = previous_[Index(t, j)];
            if (d == kStart) {
                break;
            }
            t += scorer_.PeriodFrames(j);
            j += d;
        }
        return starts;
    }

  private:
    // Scores the bar at frame t of period j: a chain that starts there is worth `start`, and
    // one that goes on from a bar of a neighbouring period jn, at the frame `neighbour(jn)`
    // gives, is worth that bar's chain less the change.
    template <typename Neighbour>
    void Reach(int t, int j, float start, const Neighbour& neighbour) {
        float from = start;
        std::int8_t choice = kStart;
        for (int d = -kMaxPeriodChange; d <= kMaxPeriodChange; ++d) {
            const int jn = j + d;
            if (jn < 0 || jn >= periods_) {
                continue;
            }
            const std::optional<int> tn = neighbour(jn);
            if (!tn) {
                continue;
            }
            const float value = best_[Index(*tn, jn)] - ChangeCost(d);
            if (value > from) {
                from = value;
                choice = static_cast<std::int8_t>(d);
            }
        }
        if (from == kUnreached) {
            return;
        }
        best_[Index(t, j)] = from + scorer_.Score(t, j);
        previous_[Index(t, j)] = choice;
    }

    // The best-scored bar that starts at a frame from 0 to `last` and reaches past `frame`;
    // of equal ones, the first met going up (or down) the frames.
    std::optional<std::pair<int, int>> BestBarOver(int last, bool upwards, int frame) {
        std::optional<std::pair<int, int>> end;
        float endValue = kUnreached;
        for (int n = 0; n <= last; ++n) {
            const int t = upwards ? n : last - n;
            for (int j = 0; j < periods_; ++j) {
                if (t + scorer_.PeriodFrames(j) > frame && best_[Index(t, j)] > endValue) {
                    endValue = best_[Index(t, j)];
                    end = {t, j};
                }
            }
        }
        value_ = endValue;
        return end;
    }

  public:
    // The worth of the chain the last Forward or Backward gave.
    float Value() const { return value_; }

  private:
    static constexpr std::int8_t kStart = 127;

    std::size_t Index(int t, int j) const {
        return std::size_t(t) * std::size_t(periods_) + std::size_t(j);
    }

    const BarScorer& scorer_;
    int periods_;
    int frames_;
    std::vector<float> best_;
    std::vector<std::int8_t> previous_;
    float value_ = kUnreached;
};

// The onset nearest a found bar start, if one is close: the curves place a bar start only to
// a frame and a period step.
std::optional<double> OnsetNear(const Notes& notes, double start) {
    const auto first = std::lower_bound(
        notes.begin(), notes.end(), start - kOnsetPullSeconds,
        [](const precise::NoteAsSung& note, double at) { return note.onsetSeconds < at; });
    std::optional<double> best;
    for (auto note = first; note != notes.end() && note->onsetSeconds <= start + kOnsetPullSeconds;
         ++note) {
        if (!best || std::abs(note->onsetSeconds - start) < std::abs(*best - start)) {
            best = note->onsetSeconds;
        }
    }
    return best;
}

// Found bar starts moved onto their onsets; one with no onset (a rest, a note held over the
// bar line) goes where its placed neighbours put it, in line with their tempo. Bar starts that
// are `kept` stay.
std::vector<double> PlaceOnOnsets(const Notes& notes, std::vector<double> starts,
                                  const std::vector<bool>& kept) {
    const std::size_t n = starts.size();
    std::vector<bool> placed(kept);
    for (std::size_t i = 0; i < n; ++i) {
        if (!kept[i]) {
            if (const auto onset = OnsetNear(notes, starts[i])) {
                starts[i] = *onset;
                placed[i] = true;
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (placed[i]) {
            continue;
        }
        std::size_t before = i;
        while (before > 0 && !placed[before - 1]) {
            --before;
        }
        std::size_t after = i + 1;
        while (after < n && !placed[after]) {
            ++after;
        }
        if (before > 0 && after < n) {
            const double share = double(i - before + 1) / double(after - before + 1);
            starts[i] = starts[before - 1] + share * (starts[after] - starts[before - 1]);
        } else if (before == 0 && after + 1 < n && placed[after + 1]) {
            // Bars before the first placed one, at its length.
            starts[i] = starts[after] - double(after - i) * (starts[after + 1] - starts[after]);
        }
    }
    return starts;
}

struct Span {
    double first = 0.0;  // the first onset
    double last = 0.0;   // the last onset
};

OnsetCurves CurvesAround(const Notes& notes, double from, double to) {
    const double margin = 4.0 * kSlowestBeat + 0.5;
    return MakeOnsetCurves(notes, from - margin, to + margin);
}

int FrameOf(const OnsetCurves& curves, double seconds) {
    return static_cast<int>(std::lround(curves.FrameOf(seconds)));
}

// The frames from a little before the first onset to a little after the last.
std::pair<int, int> SungFrames(const OnsetCurves& curves, const Span& span) {
    return {FrameOf(curves, span.first - kEdgeSeconds), FrameOf(curves, span.last + kEdgeSeconds)};
}

// The meters a bar of stepsPerBar steps may be felt in, as beats to the bar: twelve steps are
// three beats (3/4) or two (6/8), sixteen four (4/4) or two (2/4).
std::vector<int> BeatsIn(int stepsPerBar) {
    return stepsPerBar == 12 ? std::vector<int>{3, 2} : std::vector<int>{4, 2};
}

// The best chain of bars of `beats` beats, as bar starts in seconds.
std::vector<double> ChainOf(const OnsetCurves& curves, const Span& span, int stepsPerBar, int beats,
                            double beatSeconds) {
    const BarScorer scorer(curves, SungFrames(curves, span), stepsPerBar, beats,
                           beatSeconds > 0.0 ? beatSeconds : kFreeTempoBeat,
                           beatSeconds > 0.0 ? kHintedTempoCost : kFreeTempoCost, {0.0, 1e9});
    BarChain chain(scorer, static_cast<int>(curves.Frames()));
    std::vector<double> starts;
    for (int f : chain.Forward(std::nullopt, FrameOf(curves, span.first + kEdgeSeconds),
                               FrameOf(curves, span.last + kEdgeSeconds))) {
        starts.push_back(curves.SecondsOf(f));
    }
    return starts;
}

// A chain's beats, from a bar before its first to two after its last.
std::vector<double> BeatsOf(const std::vector<double>& bars, int beats) {
    std::vector<double> grid;
    if (bars.empty()) {
        return grid;
    }
    std::vector<double> extended = bars;
    const double first = bars.size() > 1 ? bars[1] - bars[0] : 0.0;
    const double last = bars.size() > 1 ? bars.back() - bars[bars.size() - 2] : 0.0;
    if (first <= 0.0) {
        return grid;
    }
    extended.insert(extended.begin(), bars.front() - first);
    extended.push_back(bars.back() + last);
    extended.push_back(bars.back() + 2.0 * last);
    for (std::size_t i = 0; i + 1 < extended.size(); ++i) {
        for (int k = 0; k < beats; ++k) {
            grid.push_back(extended[i] + (extended[i + 1] - extended[i]) * k / beats);
        }
    }
    grid.push_back(extended.back());
    return grid;
}

// A followed bar may be divided as 2/4 too: the taps fix its length, not its beats.
std::vector<int> FollowedBeatsIn(int stepsPerBar) {
    return stepsPerBar == 12 ? std::vector<int>{3, 2} : std::vector<int>{4, 2};
}

}  // namespace

std::vector<BarHypothesis> FindBarHypotheses(const Notes& notes, int stepsPerBar,
                                             double beatSeconds) {
    std::vector<BarHypothesis> hypotheses;
    if (notes.empty()) {
        return hypotheses;
    }
    const Span span{notes.front().onsetSeconds, notes.back().onsetSeconds};
    const OnsetCurves curves = CurvesAround(notes, span.first, span.last);
    const std::vector<int> meters = BeatsIn(stepsPerBar);
    for (int chain = 0; chain < int(meters.size()); ++chain) {
        const int chainBeats = meters[std::size_t(chain)];
        const std::vector<double> grid =
            BeatsOf(ChainOf(curves, span, stepsPerBar, chainBeats, beatSeconds), chainBeats);
        // Every grouping of the chain's beats into bars, from every beat.
        for (const int beats : meters) {
            for (int phase = 0; phase < beats; ++phase) {
                std::vector<double> starts;
                for (std::size_t b = std::size_t(phase); b < grid.size(); b += std::size_t(beats)) {
                    const double start = grid[b];
                    if (start > span.last + kEdgeSeconds) {
                        break;
                    }
                    // From the bar that holds the first onset.
                    if (!starts.empty() && start <= span.first + kEdgeSeconds) {
                        starts.clear();
                    }
                    starts.push_back(start);
                }
                if (!starts.empty()) {
                    hypotheses.push_back(
                        {stepsPerBar, chain, beats,
                         PlaceOnOnsets(notes, starts, std::vector<bool>(starts.size()))});
                }
            }
        }
    }
    return hypotheses;
}

std::vector<double> FindBarStarts(const Notes& notes, int stepsPerBar, double beatSeconds) {
    const std::vector<BarHypothesis> hypotheses =
        FindBarHypotheses(notes, stepsPerBar, beatSeconds);
    if (hypotheses.empty()) {
        return {};
    }
    return hypotheses[ChooseHypothesis(notes, hypotheses)].starts;
}

std::vector<double> FollowBarStarts(const Notes& notes, const std::vector<double>& tapped,
                                    int stepsPerBar) {
    if (tapped.size() < 2) {
        return tapped;
    }
    const std::vector<double> snapped =
        SnappedBarStarts(notes, tapped, TapperLateness(notes, tapped, stepsPerBar), stepsPerBar);
    if (notes.empty()) {
        return snapped;
    }
    const Span span{notes.front().onsetSeconds, notes.back().onsetSeconds};
    const OnsetCurves curves = CurvesAround(notes, std::min(span.first, snapped.front()),
                                            std::max(span.last, snapped.back()));
    const std::size_t n = snapped.size();
    const double firstBar = snapped[1] - snapped[0];
    const double lastBar = snapped[n - 1] - snapped[n - 2];
    // The tapped bars' length holds: the singing's tempo may wander from it, not leave it.
    const auto near = [](double length) {
        return std::make_pair(length / kFollowedLengthSpan, length * kFollowedLengthSpan);
    };
    // Bars chained on from one tapped bar, in each way the meter may divide them: the chain
    // worth most.
    const auto follow = [&](double length, const auto& chainFrom) {
        std::vector<int> best;
        float value = kUnreached;
        for (const int beats : FollowedBeatsIn(stepsPerBar)) {
            const BarScorer scorer(curves, SungFrames(curves, span), stepsPerBar, beats,
                                   length / beats, kFollowTempoCost, near(length));
            BarChain chain(scorer, static_cast<int>(curves.Frames()));
            std::vector<int> frames = chainFrom(chain, scorer.PeriodIndexOf(length));
            if (chain.Value() > value) {
                value = chain.Value();
                best = std::move(frames);
            }
        }
        return best;
    };
    std::vector<double> starts;
    if (span.first + kEdgeSeconds < snapped.front()) {
        for (int f : follow(firstBar, [&](BarChain&chain, int period) {
                 return chain.Backward(FrameOf(curves, snapped.front()), period,
                                       FrameOf(curves, span.first + kEdgeSeconds));
             })) {
            starts.push_back(curves.SecondsOf(f));
        }
    }
    const std::size_t before = starts.size();
    starts.insert(starts.end(), snapped.begin(), snapped.end());
    // The last tapped bar reaches as far as the one before it.
    if (span.last + kEdgeSeconds >= snapped.back() + lastBar) {
        const std::vector<int> frames = follow(lastBar, [&](BarChain& chain, int period) {
            return chain.Forward(std::make_pair(FrameOf(curves, snapped.back()), period), 0,
                                 FrameOf(curves, span.last + kEdgeSeconds));
        });
        // The first is the last tapped bar.
        for (std::size_t i = 1; i < frames.size(); ++i) {
            starts.push_back(curves.SecondsOf(frames[i]));
        }
    }
    std::vector<bool> kept(starts.size(), false);
    std::fill_n(kept.begin() + std::ptrdiff_t(before), n, true);
    return PlaceOnOnsets(notes, starts, kept);
}

}  // namespace voxmelo::bars
