#pragma once

#include <cstddef>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "bars/phrase_entries.h"

namespace voxmelo::bars {

// How strongly a note marks a beat, 0.3 to 1.8: long notes, the song's last note and notes that
// leap start where a singer leans on the beat; short passing notes hardly do.
double NoteAccent(const std::vector<precise::NoteAsSung>& notes, std::size_t i);

// The sung onsets as curves on a time grid of kFrameSeconds, for scoring bar grids quickly:
// each onset a bump as wide as a singer's timing wobbles.
struct OnsetCurves {
    static constexpr double kFrameSeconds = 0.02;
    double firstSeconds = 0.0;  // the time of frame 0
    std::vector<float> onsets;  // every onset, peak 1
    // Every onset, peak its accent as a bar start: NoteAccent, with long measured against the
    // song's usual onset spacing, and the song's first note leaning no more than another.
    std::vector<float> accents;
    // The phrase entries, in time order: their frames, the entries, and the first at or after
    // each frame (Frames() + 1 of them).
    std::vector<int> entryFrames;
    std::vector<PhraseEntry> entryNotes;
    std::vector<int> firstEntryFrom;

    std::size_t Frames() const { return onsets.size(); }
    double SecondsOf(double frame) const { return firstSeconds + frame * kFrameSeconds; }
    double FrameOf(double seconds) const { return (seconds - firstSeconds) / kFrameSeconds; }
};

// Curves from firstSeconds to endSeconds.
OnsetCurves MakeOnsetCurves(const std::vector<precise::NoteAsSung>& notes, double firstSeconds,
                            double endSeconds);

}  // namespace voxmelo::bars
