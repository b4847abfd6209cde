#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo::bars {

// A note sung after a rest: where a phrase comes in.
struct PhraseEntry {
    double seconds = 0.0;
    double rest = 0.0;  // seconds of silence before it (the song's first note: a great many)
    // A short note that leads into a longer one soon after may be a pickup to it: the onset it
    // leads to, else a negative time.
    double leadsTo = -1.0;
};

// The notes in time order that follow a rest longer than a breath.
std::vector<PhraseEntry> PhraseEntries(const std::vector<precise::NoteAsSung>& notes);

// How much likelier a phrase enters at this place of a bar of `beats` beats than anywhere
// (log-likelihood ratio): most enter on the first beat, fewer a beat before it (a pickup) or a
// beat after it, few elsewhere. beatsIntoBar is from 0 to beats.
float EntryPlaceScore(double beatsIntoBar, int beats);

// How surely an entry begins a phrase in bars of barSeconds, 0 to 1: a rest of a quarter of a
// bar or less is a breath inside a phrase, three quarters or more parts two phrases.
float EntryStrength(const PhraseEntry& entry, double barSeconds);

// EntryPlaceScore of an entry at beatsIntoBar, or, for one that leads to a longer note (at
// leadBeatsIntoBar, its place in its own bar), of a pickup to that note: either may be.
float EntryScore(const PhraseEntry& entry, double beatsIntoBar, double leadBeatsIntoBar, int beats);

}  // namespace voxmelo::bars
