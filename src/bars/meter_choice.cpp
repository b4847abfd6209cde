#include "bars/meter_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "bars/phrase_entries.h"

namespace voxmelo::bars {

namespace {

using Notes = std::vector<precise::NoteAsSung>;

// An onset this near a beat's time (seconds) is on it.
constexpr double kNear = 0.07;
// A place this many beats or less from a beat is on it.
constexpr double kOnBeat = 0.2;
// Rests longer than a breath end a phrase.
constexpr double kBreathSeconds = 0.12;
// A note lasting this many times the song's usual onset spacing is long.
constexpr double kLongSteps = 1.8;
// Of events that fall on a beat, this share more than chance fall on the first (long notes,
// phrase ends) and how often a repeated stretch of melody comes back a whole number of bars on.
constexpr double kLongOnFirst = 0.35;
constexpr double kEndOnFirst = 0.35;
constexpr double kRepeatWhole = 0.8;
// A repeat is this many intervals or more sung alike, onset spacings within this ratio.
constexpr int kRepeatIntervals = 4;
constexpr double kSpacingRatio = 1.25;

// Bar lengths in seconds: most between 1.2 and 3.5.
constexpr double kLikeliestBar = 1.8;
constexpr double kBarSpread = 0.55;  // natural log
// How much each cue counts, set on the development songs of the field benchmark. The bar's
// length: where phrases enter tells most, then how the beats split, where phrases end and what
// melody comes back.
constexpr double kEntryWeight = 4.0;
constexpr double kEndWeight = 0.5;
constexpr double kRepeatWeight = 0.5;
constexpr double kSplitWeight = 1.0;
// Its downbeat: mostly which beat the singing comes in on after a silence, and which holds
// onsets. Phrases that all start with a pickup make the beat before the downbeat look like it:
// there, where long notes start and phrases end tell them apart.
constexpr double kDownbeatEntryWeight = 0.1;
constexpr double kDownbeatLongWeight = 1.0;
constexpr double kDownbeatEndWeight = 0.2;
constexpr double kDownbeatOnsetWeight = 2.0;
constexpr double kDownbeatRestWeight = 4.0;

// A reading's place of a time: the bar's index and the fraction into it, running on before the
// first and after the last bar at their lengths.
double BarsAt(const BarHypothesis& h, double t) {
    const std::vector<double>& s = h.starts;
    const std::size_t n = s.size();
    if (t < s.front()) {
        return (t - s[0]) / (s[1] - s[0]);
    }
    const auto after = std::upper_bound(s.begin(), s.end(), t);
    if (after == s.end()) {
        return double(n - 1) + (t - s[n - 1]) / (s[n - 1] - s[n - 2]);
    }
    const std::size_t i = std::size_t(after - s.begin()) - 1;
    return double(i) + (t - s[i]) / (s[i + 1] - s[i]);
}

double BeatsIntoBar(const BarHypothesis& h, double t) {
    const double bars = BarsAt(h, t);
    return (bars - std::floor(bars)) * h.beats;
}

// What an event at t earns when of those on beats a share 1/beats + lean falls on the first:
// the log-likelihood ratio against a reading blind to bars; events off the beats tell nothing.
double FirstBeatScore(const BarHypothesis& h, double t, double lean) {
    const double place = BeatsIntoBar(h, t);
    const double nearest = std::round(place);
    if (std::abs(place - nearest) > kOnBeat) {
        return 0.0;
    }
    const double beats = h.beats;
    const double first = 1.0 / beats + lean * (1.0 - 1.0 / beats);
    const bool onFirst = nearest == 0.0 || nearest == beats;
    return std::log((onFirst ? first : (1.0 - first) / (beats - 1.0)) * beats);
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The first note whose onset is within kNear of t, or the end.
Notes::const_iterator OnsetNear(const Notes& notes, double t) {
    const auto first = std::lower_bound(
        notes.begin(), notes.end(), t - kNear,
        [](const precise::NoteAsSung& note, double at) { return note.onsetSeconds < at; });
    return first != notes.end() && first->onsetSeconds <= t + kNear ? first : notes.end();
}

// Stretches of melody sung again: the first notes of both, where the stretch is longest.
double RepeatScore(const Notes& notes, const BarHypothesis& h, double barSeconds) {
    const std::size_t n = notes.size();
    const auto alike = [&](std::size_t a, std::size_t b) {
        if (notes[a + 1].semitone - notes[a].semitone !=
            notes[b + 1].semitone - notes[b].semitone) {
            return false;
        }
        const double x = notes[a + 1].onsetSeconds - notes[a].onsetSeconds;
        const double y = notes[b + 1].onsetSeconds - notes[b].onsetSeconds;
        return x < y * kSpacingRatio && y < x * kSpacingRatio;
    };
    double score = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j + 1 < n; ++j) {
            if (notes[j].onsetSeconds - notes[i].onsetSeconds < 0.5 * barSeconds) {
                continue;
            }
            if (i > 0 && alike(i - 1, j - 1)) {
                continue;  // inside a longer repeat
            }
            int length = 0;
            while (j + std::size_t(length) + 1 < n && i + std::size_t(length) + 1 < j &&
                   alike(i + std::size_t(length), j + std::size_t(length))) {
                ++length;
            }
            if (length < kRepeatIntervals) {
                continue;
            }
            const double lag = BarsAt(h, notes[j].onsetSeconds) - BarsAt(h, notes[i].onsetSeconds);
            const double off = std::abs(lag - std::round(lag)) * h.beats;
            const double beats = h.beats;
            score += std::log(
                (off <= kOnBeat ? kRepeatWhole : (1.0 - kRepeatWhole) / (beats - 1.0)) * beats);
        }
    }
    return score;
}

// How likely an onset is at a place inside its beat (0 to 1) when beats split in two, or in
// three: in two, on the half beat, fewer on the quarters; in three, on the thirds, some on the
// half beat (dotted notes). Places near the beat tell nothing and are left out.
double SplitLikelihood(double place, bool inThree) {
    struct Peak {
        double at;
        double share;
    };
    static constexpr Peak kTwo[] = {{0.5, 0.6}, {0.25, 0.2}, {0.75, 0.2}};
    static constexpr Peak kThree[] = {{1.0 / 3.0, 0.4}, {2.0 / 3.0, 0.4}, {0.5, 0.2}};
    constexpr double kWidth = 0.05;
    constexpr double kAnywhere = 0.1;
    double likelihood = kAnywhere;
    for (const Peak& peak : inThree ? std::span<const Peak>(kThree) : std::span<const Peak>(kTwo)) {
        const double d = (place - peak.at) / kWidth;
        likelihood += (1.0 - kAnywhere) * peak.share * std::exp(-0.5 * d * d) / (kWidth * 2.5066);
    }
    return likelihood;
}

}  // namespace

HypothesisCues CuesOf(const Notes& notes, const BarHypothesis& h) {
    HypothesisCues cues;
    cues.barSeconds = kLikeliestBar;
    if (notes.empty() || h.starts.size() < 2) {
        return cues;
    }
    std::vector<double> lengths;
    for (std::size_t i = 1; i < h.starts.size(); ++i) {
        lengths.push_back(h.starts[i] - h.starts[i - 1]);
    }
    cues.barSeconds = Median(lengths);

    for (const PhraseEntry& entry : PhraseEntries(notes)) {
        const double lead = entry.leadsTo < 0.0 ? 0.0 : BeatsIntoBar(h, entry.leadsTo);
        // A rest of half a beat is a breath, one of a beat and a half parts phrases.
        const double rest = entry.rest / (cues.barSeconds / h.beats);
        cues.entries += std::clamp(rest - 0.5, 0.0, 1.0) *
                        EntryScore(entry, BeatsIntoBar(h, entry.seconds), lead, h.beats);
    }

    std::vector<double> spacings;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        spacings.push_back(notes[i].onsetSeconds - notes[i - 1].onsetSeconds);
    }
    const double usual = Median(spacings);
    const int tonic = notes.back().semitone % 12;
    double longNotes = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const precise::NoteAsSung& note = notes[i];
        const bool last = i + 1 == notes.size();
        const double end = note.onsetSeconds + note.durationSeconds;
        if (note.durationSeconds >= kLongSteps * usual) {
            cues.longNotes += FirstBeatScore(h, note.onsetSeconds, kLongOnFirst);
            longNotes += 1.0;
        }
        if (last || notes[i + 1].onsetSeconds - end > kBreathSeconds) {
            const double weight = note.semitone % 12 == tonic ? 1.0 : 0.5;
            cues.phraseEnds += weight * FirstBeatScore(h, note.onsetSeconds, kEndOnFirst);
        }
    }

    if (longNotes > 0.0) {
        cues.longNotes /= longNotes;
    }
    cues.repeats = RepeatScore(notes, h, cues.barSeconds);

    // Beats split in three only in 6/8: two beats to a bar of twelve steps.
    const bool inThree = h.steps == 12 && h.beats == 2;
    for (const precise::NoteAsSung& note : notes) {
        const double beats = BeatsIntoBar(h, note.onsetSeconds);
        const double place = beats - std::floor(beats);
        if (place > kOnBeat && place < 1.0 - kOnBeat) {
            cues.split +=
                std::log(SplitLikelihood(place, inThree) / SplitLikelihood(place, !inThree));
        }
    }

    // Bar starts and other beats that lie within the singing: whether an onset is on them, and
    // how much of a beat is silent before it (a phrase coming in).
    double starts = 0.0;
    double heldStarts = 0.0;
    double restBeforeStarts = 0.0;
    double beats = 0.0;
    double heldBeats = 0.0;
    double restBeforeBeats = 0.0;
    const double first = notes.front().onsetSeconds - kNear;
    const double lastOnset = notes.back().onsetSeconds + kNear;
    for (std::size_t i = 0; i + 1 < h.starts.size(); ++i) {
        const double beat = (h.starts[i + 1] - h.starts[i]) / h.beats;
        for (int k = 0; k < h.beats; ++k) {
            const double t = h.starts[i] + beat * k;
            if (t < first || t > lastOnset) {
                continue;
            }
            const auto note = OnsetNear(notes, t);
            double rest = 0.0;
            if (note != notes.end() && note != notes.begin()) {
                const auto before = note - 1;
                const double end = before->onsetSeconds + before->durationSeconds;
                const double gap = note->onsetSeconds - end;
                rest = gap > kBreathSeconds ? std::min(1.0, gap / beat) : 0.0;
            } else if (note == notes.begin()) {
                rest = 1.0;
            }
            (k == 0 ? starts : beats) += 1.0;
            (k == 0 ? heldStarts : heldBeats) += note != notes.end() ? 1.0 : 0.0;
            (k == 0 ? restBeforeStarts : restBeforeBeats) += rest;
        }
    }
    if (starts > 0.0 && beats > 0.0) {
        cues.onsets = heldStarts / starts - heldBeats / beats;
        cues.rests = restBeforeStarts / starts - restBeforeBeats / beats;
    }
    return cues;
}

double MeterPlausibility(const HypothesisCues& cues) {
    const double spread = std::log(cues.barSeconds / kLikeliestBar) / kBarSpread;
    return -0.5 * spread * spread + kEntryWeight * cues.entries + kEndWeight * cues.phraseEnds +
           kRepeatWeight * cues.repeats + kSplitWeight * cues.split;
}

double DownbeatPlausibility(const HypothesisCues& cues) {
    return kDownbeatEntryWeight * cues.entries + kDownbeatLongWeight * cues.longNotes +
           kDownbeatEndWeight * cues.phraseEnds + kDownbeatOnsetWeight * cues.onsets +
           kDownbeatRestWeight * cues.rests;
}

std::size_t ChooseHypothesis(const Notes& notes, const std::vector<BarHypothesis>& hypotheses) {
    std::vector<HypothesisCues> cues;
    for (const BarHypothesis& hypothesis : hypotheses) {
        cues.push_back(CuesOf(notes, hypothesis));
    }
    const auto best = [&](const auto& plausibility, const auto& allowed) {
        std::size_t chosen = 0;
        double most = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < hypotheses.size(); ++i) {
            const double value = plausibility(cues[i]);
            if (allowed(hypotheses[i]) && value > most) {
                most = value;
                chosen = i;
            }
        }
        return chosen;
    };
    const BarHypothesis& meter =
        hypotheses[best(MeterPlausibility, [](const BarHypothesis&) { return true; })];
    return best(DownbeatPlausibility, [&](const BarHypothesis& h) {
        return h.beatGrid == meter.beatGrid && h.beats == meter.beats;
    });
}

}  // namespace voxmelo::bars
