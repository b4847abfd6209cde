#include "bars/bar_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "bars/onset_curves.h"
#include "bars/tap_snap.h"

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
constexpr float kChangeCost = 0.12f;
// Without taps the tempo is drawn towards a beat of 100 a minute, by this much per second of
// bars per octave squared: enough to prefer the bar over the half bar, weak against the
// singing.
constexpr double kFreeTempoBeat = 0.6;
constexpr double kFreeTempoCost = 1.0;
constexpr double kFollowTempoCost = 0.05;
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
constexpr float kAccentWeight = 2.0f;
// A singer comes back in after a rest with a new phrase, and a phrase begins on a bar's first
// beat or with a pickup on the beat before it; rarely on the half bar. Held notes and rests
// leave the bar start silent and the half bar as full, and this tells the two apart. An onset
// after a silence earns a bar this much at either place, in full after three quarters of a
// bar, nothing after a quarter (a rest inside a phrase).
constexpr float kEntryWeight = 5.0f;
constexpr float kEntryShortest = 0.25f;
constexpr float kEntryFull = 0.75f;

// The bar grids that one set of curves is scored against.
class BarScorer {
  public:
    // Only steps between the frames `sung.first` and `sung.second` (the singing) score: bars of
    // chains that reach before or after it differently are judged on the same time.
    BarScorer(const OnsetCurves& curves, std::pair<int, int> sung, int stepsPerBar,
              double tempoBeat, double tempoCost)
        : curves_(curves), sung_(sung), stepsPerBar_(stepsPerBar) {
        const int beats = stepsPerBar == 12 ? 3 : 4;
        const int stepsPerBeat = stepsPerBar / beats;
        lastBeat_ = stepsPerBar - stepsPerBeat;
        for (int k = 0; k < stepsPerBar; ++k) {
            const int level = k == 0 ? 0 : k % stepsPerBeat == 0 ? 1 : k % 2 == 0 ? 2 : 3;
            const double chance = kLevelChances[level];
            const double held = std::log(chance / kStrayChance);
            const double empty = std::log(1.0 - chance);
            held_.push_back(static_cast<float>(held - empty));
            empty_.push_back(static_cast<float>(empty));
        }
        for (double period = beats * kFastestBeat; period <= beats * kSlowestBeat;
             period *= kPeriodRatio) {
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
        score +=
            kEntryWeight * std::max(Entry(t, j), Entry(t + offsets[std::size_t(lastBeat_)], j));
        return score - tempoCosts_[std::size_t(j)];
    }

  private:
    // How surely a phrase enters at frame f, for bars of period j.
    float Entry(int f, int j) const {
        if (f < sung_.first || f > sung_.second || curves_.entries[std::size_t(f)] == 0.0f) {
            return 0.0f;
        }
        const float rest =
            curves_.entrySilences[std::size_t(f)] / float(periodFrames_[std::size_t(j)]);
        return curves_.entries[std::size_t(f)] *
               std::clamp((rest - kEntryShortest) / (kEntryFull - kEntryShortest), 0.0f, 1.0f);
    }

    const OnsetCurves& curves_;
    std::pair<int, int> sung_;
    int stepsPerBar_;
    int lastBeat_ = 0;          // the step of the bar's last beat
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
    std::optional<std::pair<int, int>> BestBarOver(int last, bool upwards, int frame) const {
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
        return end;
    }

    static constexpr std::int8_t kStart = 127;

    std::size_t Index(int t, int j) const {
        return std::size_t(t) * std::size_t(periods_) + std::size_t(j);
    }

    const BarScorer& scorer_;
    int periods_;
    int frames_;
    std::vector<float> best_;
    std::vector<std::int8_t> previous_;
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

}  // namespace

std::vector<double> FindBarStarts(const Notes& notes, int stepsPerBar) {
    if (notes.empty()) {
        return {};
    }
    const Span span{notes.front().onsetSeconds, notes.back().onsetSeconds};
    const OnsetCurves curves = CurvesAround(notes, span.first, span.last);
    const BarScorer scorer(curves, SungFrames(curves, span), stepsPerBar, kFreeTempoBeat,
                           kFreeTempoCost);
    BarChain chain(scorer, static_cast<int>(curves.Frames()));
    const std::vector<int> frames =
        chain.Forward(std::nullopt, FrameOf(curves, span.first + kEdgeSeconds),
                      FrameOf(curves, span.last + kEdgeSeconds));
    std::vector<double> starts;
    for (int f : frames) {
        starts.push_back(curves.SecondsOf(f));
    }
    return PlaceOnOnsets(notes, starts, std::vector<bool>(starts.size(), false));
}

std::vector<double> FollowBarStarts(const Notes& notes, const std::vector<double>& tapped,
                                    int stepsPerBar) {
    if (tapped.size() < 2) {
        return tapped;
    }
    // Taps come a steady time late or early, and unevenly: each is moved to the onset it
    // stands for, and a tap with none near (a note held over the bar line, a rest) by the
    // taps' common lateness.
    std::vector<double> snapped;
    std::vector<double> moves;
    for (double start : tapped) {
        snapped.push_back(SnapBarStart(notes, start, snapped));
        if (snapped.back() != start) {
            moves.push_back(snapped.back() - start);
        }
    }
    if (!moves.empty()) {
        std::nth_element(moves.begin(), moves.begin() + std::ptrdiff_t(moves.size() / 2),
                         moves.end());
        const double lateness = moves[moves.size() / 2];
        for (std::size_t i = 0; i < tapped.size(); ++i) {
            if (snapped[i] == tapped[i]) {
                snapped[i] += lateness;
            }
        }
    }
    if (notes.empty()) {
        return snapped;
    }
    const Span span{notes.front().onsetSeconds, notes.back().onsetSeconds};
    const OnsetCurves curves = CurvesAround(notes, std::min(span.first, snapped.front()),
                                            std::max(span.last, snapped.back()));
    const std::size_t n = snapped.size();
    const double firstBar = snapped[1] - snapped[0];
    const double lastBar = snapped[n - 1] - snapped[n - 2];
    const int beats = stepsPerBar == 12 ? 3 : 4;
    std::vector<double> starts;

    if (span.first + kEdgeSeconds < snapped.front()) {
        const BarScorer scorer(curves, SungFrames(curves, span), stepsPerBar, firstBar / beats,
                               kFollowTempoCost);
        BarChain chain(scorer, static_cast<int>(curves.Frames()));
        for (int f :
             chain.Backward(FrameOf(curves, snapped.front()), scorer.PeriodIndexOf(firstBar),
                            FrameOf(curves, span.first + kEdgeSeconds))) {
            starts.push_back(curves.SecondsOf(f));
        }
    }
    const std::size_t before = starts.size();
    starts.insert(starts.end(), snapped.begin(), snapped.end());
    // The last tapped bar reaches as far as the one before it.
    if (span.last + kEdgeSeconds >= snapped.back() + lastBar) {
        const BarScorer scorer(curves, SungFrames(curves, span), stepsPerBar, lastBar / beats,
                               kFollowTempoCost);
        BarChain chain(scorer, static_cast<int>(curves.Frames()));
        const std::vector<int> frames = chain.Forward(
            std::make_pair(FrameOf(curves, snapped.back()), scorer.PeriodIndexOf(lastBar)), 0,
            FrameOf(curves, span.last + kEdgeSeconds));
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
