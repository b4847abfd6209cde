#include "bars/onset_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voxmelo::bars {

namespace {

// A sung onset wanders 20 to 30 ms either side of the beat.
constexpr double kWobbleSeconds = 0.025;
constexpr int kBumpFrames = 4;
// An entry is flat this far either side of its onset and falls off over kEntryEdgeSeconds, so
// that it tells the beat a phrase enters on without pulling bar starts off the onsets' timing.
constexpr double kEntryFlatSeconds = 0.1;
constexpr double kEntryEdgeSeconds = 0.03;
constexpr int kEntryFrames = 10;

// The silence before note i in frames; the song's first note enters from silence.
float SilenceBefore(const std::vector<precise::NoteAsSung>& notes, std::size_t i) {
    if (i == 0) {
        return std::numeric_limits<float>::max();
    }
    const double end = notes[i - 1].onsetSeconds + notes[i - 1].durationSeconds;
    return static_cast<float>((notes[i].onsetSeconds - end) / OnsetCurves::kFrameSeconds);
}

}  // namespace

double NoteAccent(const std::vector<precise::NoteAsSung>& notes, std::size_t i) {
    const precise::NoteAsSung& note = notes[i];
    double accent = 0.3 + 0.7 * std::min(1.0, note.durationSeconds / 0.6);
    // A song ends on a bar's first beat, and most start on one; the last note before a breath
    // ends a phrase, on the first beat of a bar more often than on another.
    const double end = note.onsetSeconds + note.durationSeconds;
    if (i + 1 == notes.size() || i == 0) {
        accent += 0.6;
    } else if (notes[i + 1].onsetSeconds - end > 0.2) {
        accent += 0.4;
    }
    if (i > 0 && std::abs(note.semitone - notes[i - 1].semitone) >= 3) {
        accent += 0.2;
    }
    return accent;
}

OnsetCurves MakeOnsetCurves(const std::vector<precise::NoteAsSung>& notes, double firstSeconds,
                            double endSeconds) {
    OnsetCurves curves;
    curves.firstSeconds = firstSeconds;
    const auto frames = static_cast<std::size_t>(
        std::max(1.0, std::ceil((endSeconds - firstSeconds) / OnsetCurves::kFrameSeconds)));
    curves.onsets.assign(frames, 0.0f);
    curves.accents.assign(frames, 0.0f);
    curves.entries.assign(frames, 0.0f);
    curves.entrySilences.assign(frames, 0.0f);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double at = curves.FrameOf(notes[i].onsetSeconds);
        const auto centre = static_cast<std::ptrdiff_t>(std::lround(at));
        if (centre < 0 || centre >= std::ptrdiff_t(frames)) {
            continue;
        }
        const double accent = NoteAccent(notes, i);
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
        const float silence = SilenceBefore(notes, i);
        if (silence <= 0.0f) {
            continue;
        }
        for (std::ptrdiff_t f = centre - kEntryFrames; f <= centre + kEntryFrames; ++f) {
            if (f < 0 || f >= std::ptrdiff_t(frames)) {
                continue;
            }
            const double away = std::abs(double(f) - at) * OnsetCurves::kFrameSeconds;
            const double d = std::max(0.0, away - kEntryFlatSeconds) / kEntryEdgeSeconds;
            const auto entry = static_cast<float>(std::exp(-0.5 * d * d));
            if (entry > curves.entries[std::size_t(f)]) {
                curves.entries[std::size_t(f)] = entry;
                curves.entrySilences[std::size_t(f)] = silence;
            }
        }
    }
    return curves;
}

}  // namespace voxmelo::bars
