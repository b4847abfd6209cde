#include "bars/onset_curves.h"

#include "bars/phrase_entries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace voxmelo::bars {

namespace {

// A sung onset wanders 20 to 30 ms either side of the beat.
constexpr double kWobbleSeconds = 0.025;
constexpr int kBumpFrames = 4;

// A note this long or longer leans fully on its beat.
constexpr double kFullyLongSeconds = 0.6;
// For bar starts, a note this many times the song's usual onset spacing does, at any tempo.
constexpr double kFullyLongSteps = 2.0;

// NoteAccent with notes fullyLong seconds or longer fully long; the song's first note leans on
// its beat when firstLeans.
double Accent(const std::vector<precise::NoteAsSung>& notes, std::size_t i, double fullyLong,
              bool firstLeans) {
    const precise::NoteAsSung& note = notes[i];
    double accent = 0.3 + 0.7 * std::min(1.0, note.durationSeconds / fullyLong);
    // A song ends on a bar's first beat, and most start on one; the last note before a breath
    // ends a phrase, on the first beat of a bar more often than on another.
    const double end = note.onsetSeconds + note.durationSeconds;
    if (i + 1 == notes.size() || (i == 0 && firstLeans)) {
        accent += 0.6;
    } else if (notes[i + 1].onsetSeconds - end > 0.2) {
        accent += 0.4;
    }
    if (i > 0 && std::abs(note.semitone - notes[i - 1].semitone) >= 3) {
        accent += 0.2;
    }
    return accent;
}

// The song's usual time from one onset to the next: the median.
double UsualStepSeconds(const std::vector<precise::NoteAsSung>& notes) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        steps.push_back(notes[i].onsetSeconds - notes[i - 1].onsetSeconds);
    }
    if (steps.empty()) {
        return kFullyLongSeconds / kFullyLongSteps;
    }
    const auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

}  // namespace

double NoteAccent(const std::vector<precise::NoteAsSung>& notes, std::size_t i) {
    return Accent(notes, i, kFullyLongSeconds, true);
}

OnsetCurves MakeOnsetCurves(const std::vector<precise::NoteAsSung>& notes, double firstSeconds,
                            double endSeconds) {
    OnsetCurves curves;
    curves.firstSeconds = firstSeconds;
    const auto frames = static_cast<std::size_t>(
        std::max(1.0, std::ceil((endSeconds - firstSeconds) / OnsetCurves::kFrameSeconds)));
    curves.onsets.assign(frames, 0.0f);
    curves.accents.assign(frames, 0.0f);
    // Long is judged against the song's own pace; where the song's first note falls is judged
    // where phrases enter (PhraseEntries), not counted twice.
    const double fullyLong = kFullyLongSteps * UsualStepSeconds(notes);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double at = curves.FrameOf(notes[i].onsetSeconds);
        const auto centre = static_cast<std::ptrdiff_t>(std::lround(at));
        if (centre < 0 || centre >= std::ptrdiff_t(frames)) {
            continue;
        }
        const double accent = Accent(notes, i, fullyLong, false);
        for (std::ptrdiff_t f = centre - kBumpFrames; f <= centre + kBumpFrames; ++f) {
            if (f < 0 || f >= std::ptrdiff_t(frames)) {
                continue;
            }
            const double d = (double(f) - at) * OnsetCurves::kFrameSeconds / kWobbleSeconds;
            const double bump = std::exp(-0.5 * d * d);
            curves.onsets[std::size_t(f)] =
                std::max(curves.onsets[std::size_t(f)], static_cast<float>(bump));
            curves.accents[std::size_t(f)] =
                std::max(curves.accents[std::size_t(f)], static_cast<float>(accent * bump));
        }
    }
    for (const PhraseEntry& entry : PhraseEntries(notes)) {
        const auto frame = static_cast<std::ptrdiff_t>(std::lround(curves.FrameOf(entry.seconds)));
        if (frame >= 0 && frame < std::ptrdiff_t(frames)) {
            curves.entryFrames.push_back(int(frame));
            curves.entryNotes.push_back(entry);
        }
    }
    std::size_t next = 0;
    for (std::size_t f = 0; f <= frames; ++f) {
        while (next < curves.entryFrames.size() && curves.entryFrames[next] < int(f)) {
            ++next;
        }
        curves.firstEntryFrom.push_back(int(next));
    }
    return curves;
}

}  // namespace voxmelo::bars
