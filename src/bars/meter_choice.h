#pragma once

#include <cstddef>
#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// One reading of a song's bars: how many beats a bar has and where each bar starts (seconds, in
// order, at least two).
struct BarHypothesis {
    int steps = 16;    // steps to the bar, 12 or 16
    int beatGrid = 0;  // readings that group the same beats into bars share this
    int beats = 4;
    std::vector<double> starts;
};

// What the singing says of a reading, each cue comparable between readings of different bar
// lengths and downbeats.
struct HypothesisCues {
    double barSeconds = 0.0;  // the middle bar's length
    // Log-likelihood ratios against a bar-blind reading, summed over the song's events (long
    // notes: their mean).
    double entries = 0.0;     // phrase entries after rests: on the downbeat or a pickup to it
    double longNotes = 0.0;   // long notes begin on the downbeat
    double phraseEnds = 0.0;  // a phrase's last note, above all on the tonic, lands on one
    double repeats = 0.0;     // the melody comes back a whole number of bars later
    double onsets = 0.0;      // share of bar starts that hold an onset, less the other beats'
    double split = 0.0;       // onsets between beats split the beat as the meter does
    double rests = 0.0;       // share of a beat silent before bar starts, less other beats'
};

// notes in time order.
HypothesisCues CuesOf(const std::vector<precise::NoteAsSung>& notes,
                      const BarHypothesis& hypothesis);

// How plausible a reading's bar length is, the cues weighed with how likely the length is.
double MeterPlausibility(const HypothesisCues& cues);
// How plausible its downbeat is, against the same bars from another beat.
double DownbeatPlausibility(const HypothesisCues& cues);

// The index of the most plausible reading: the grid and bar length whose best reading is most
// plausible, then the downbeat for them. hypotheses not empty.
std::size_t ChooseHypothesis(const std::vector<precise::NoteAsSung>& notes,
                             const std::vector<BarHypothesis>& hypotheses);

}  // namespace voxmelo::bars
