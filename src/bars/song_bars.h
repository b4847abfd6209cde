#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "workfiles/byte_source.h"

namespace voxmelo::bars {

// What the singer knows about the bars beforehand.
struct BarHints {
    double beatsPerMinute = 0.0;  // the song's tempo when known, else 0
    int shiftBeats = 0;           // every bar start moved this many beats later (earlier: < 0)
};

// The notes sung in a song's 16-bit mono samples from firstByte to endByte, as the bars are
// found on: the precise transcription. progress hears the share done and may throw to stop it.
std::vector<precise::NoteAsSung> SongNotes(const ByteSource& song, std::uint64_t firstByte,
                                           std::uint64_t endByte, int noiseLevel,
                                           const std::function<void(double)>& progress = {});

// The notes the bars are found on: SongNotes with the noise level setting; when the setting hides
// every note, SongNotes with it at 0 and hiddenBy says so: a stale setting is not silence.
struct NotesForBars {
    std::vector<precise::NoteAsSung> notes;
    int hiddenBy = 0;  // the setting that hid the singing, else 0
};
NotesForBars HearNotesForBars(const ByteSource& song, std::uint64_t firstByte,
                              std::uint64_t endByte, int noiseLevel,
                              const std::function<void(double)>& progress = {});

// The bar starts of sung notes, in seconds from the song's first sample (none before it), in
// the meter that stepsPerBar gives: found from the singing alone when `tapped` is empty, else
// carried on from tap times (seconds, at least two, in order) that came an unknown time late.
std::vector<double> BarsFromNotes(const std::vector<precise::NoteAsSung>& notes, int stepsPerBar,
                                  const std::vector<double>& tapped, const BarHints& hints = {});

// HearNotesForBars, then BarsFromNotes.
std::vector<double> SongBarStarts(const ByteSource& song, std::uint64_t firstByte,
                                  std::uint64_t endByte, int noiseLevel, int stepsPerBar,
                                  const std::vector<double>& tapped,
                                  const std::function<void(double)>& progress = {});

}  // namespace voxmelo::bars
