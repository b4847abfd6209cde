#include "bars/phrase_entries.h"

#include <algorithm>
#include <cmath>

namespace voxmelo::bars {

namespace {

// A rest this long or shorter is a breath inside a phrase; one this much longer a new phrase.
constexpr double kBreathSeconds = 0.12;
constexpr double kBreathBars = 0.25;
constexpr double kPartingBars = 0.75;

// Shares of phrase entries on the half beats of a bar: the first beat, a beat or half a beat
// before it, a beat after it; the rest spread evenly. A place off the half beats is rarer still.
constexpr double kOnFirst = 0.5;
constexpr double kBeatBefore = 0.14;
constexpr double kBeatAfter = 0.1;
constexpr double kHalfBefore = 0.06;
constexpr double kOffHalfBeats = 0.3;
// A pickup is at most this long and this share of the note it leads to; an entry that may be
// one is one this often.
constexpr double kLongestPickupSeconds = 0.9;
constexpr double kPickupShare = 0.5;
constexpr double kPickupChance = 0.5;

double PlaceShare(double beatsIntoBar, int beats) {
    return std::exp(double(EntryPlaceScore(beatsIntoBar, beats))) / (2.0 * beats);
}

}  // namespace

std::vector<PhraseEntry> PhraseEntries(const std::vector<precise::NoteAsSung>& notes) {
    std::vector<PhraseEntry> entries;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        double rest = 1e9;
        if (i > 0) {
            rest = notes[i].onsetSeconds - notes[i - 1].onsetSeconds - notes[i - 1].durationSeconds;
        }
        if (rest > kBreathSeconds) {
            PhraseEntry entry{notes[i].onsetSeconds, rest, -1.0};
            if (i + 1 < notes.size() &&
                notes[i + 1].onsetSeconds - notes[i].onsetSeconds <= kLongestPickupSeconds &&
                notes[i].durationSeconds < kPickupShare * notes[i + 1].durationSeconds) {
                entry.leadsTo = notes[i + 1].onsetSeconds;
            }
            entries.push_back(entry);
        }
    }
    return entries;
}

float EntryPlaceScore(double beatsIntoBar, int beats) {
    const int halves = 2 * beats;
    const double at = 2.0 * beatsIntoBar;
    const int half = static_cast<int>(std::lround(at)) % halves;
    const double off = std::abs(at - std::round(at)) / 2.0;  // beats from the half beat
    // In a bar of two beats the beat before the first is the beat after it.
    const double beatAround = beats == 2 ? kBeatBefore + kBeatAfter : 0.0;
    double share;
    if (half == 0) {
        share = kOnFirst;
    } else if (beats == 2 && half == 2) {
        share = beatAround;
    } else if (half == halves - 2) {
        share = kBeatBefore;
    } else if (half == 2) {
        share = kBeatAfter;
    } else if (half == halves - 1) {
        share = kHalfBefore;
    } else {
        const int others = beats == 2 ? halves - 3 : halves - 4;
        share = (1.0 - kOnFirst - kBeatBefore - kBeatAfter - kHalfBefore) / others;
    }
    // Between the half beats, the place is as likely as the nearer one's share and the rarest
    // place's, in proportion.
    const double blend = std::min(1.0, off / 0.15);
    const double rare = share * kOffHalfBeats;
    share = share + (rare - share) * blend;
    return static_cast<float>(std::log(share * halves));
}

float EntryStrength(const PhraseEntry& entry, double barSeconds) {
    return static_cast<float>(std::clamp(
        (entry.rest / barSeconds - kBreathBars) / (kPartingBars - kBreathBars), 0.0, 1.0));
}

float EntryScore(const PhraseEntry& entry, double beatsIntoBar, double leadBeatsIntoBar,
                 int beats) {
    if (entry.leadsTo < 0.0) {
        return EntryPlaceScore(beatsIntoBar, beats);
    }
    // As an entry where it is, or as a pickup whose note lands where a phrase's first bar starts.
    const double share = (1.0 - kPickupChance) * PlaceShare(beatsIntoBar, beats) +
                         kPickupChance * PlaceShare(leadBeatsIntoBar, beats);
    return static_cast<float>(std::log(share * 2.0 * beats));
}

}  // namespace voxmelo::bars
