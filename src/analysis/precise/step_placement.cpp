/*
 * Turns timed notes into per-bar rows of note indices or rests. Bars are split into equal steps,
 * and a cursor over the notes only moves forward, so notes must come in time order. Each step
 * takes the note overlapping it most unless silence covers more, then a second pass splits
 * repeated equal notes.
 */
#include "analysis/precise/step_placement.h"

#include <algorithm>

#include "musicfiles/step_grid.h"

namespace voxmelo::precise {

namespace {

constexpr int kLowestSemitone = 36;  // C2, note index 1
constexpr int kNoNote = -1;

}  // namespace

std::uint8_t NoteIndexInRange(int semitone) {
    int index = semitone - kLowestSemitone + 1;
    // Whole octaves either way: semitone 33 gives -2, then 10.
    while (index < 1) {
        index += 12;
    }
    while (index > kNoteCount) {
        index -= 12;
    }
    return static_cast<std::uint8_t>(index);
}

StepNoteTable PlaceNotesOnSteps(const std::vector<TimedNote>& notes,
                                const std::vector<double>& taps, int stepsPerBar) {
    StepNoteTable table(taps.size());
    std::size_t firstCandidate = 0;
    for (std::size_t bar = 0; bar < taps.size(); ++bar) {
        StepRow& row = table[bar];
        row.fill(kRest);
        const double start = taps[bar];
        // The last bar repeats the length of the one before; a lone bar has no length and stays
        // all rests.
        const double end = bar + 1 < taps.size() ? taps[bar + 1]
                           : bar > 0             ? start + (start - taps[bar - 1])
                                                 : start;
        const double stepLength = (end - start) / stepsPerBar;
        // The note each step took, by index into notes; stepsPerBar must not exceed
        // kMaxStepsPerBar.
        std::array<int, kMaxStepsPerBar> owner{};
        owner.fill(kNoNote);
        for (int step = 0; step < stepsPerBar && stepLength > 0.0; ++step) {
            const double s0 = start + step * stepLength;
            const double s1 = s0 + stepLength;
            while (firstCandidate < notes.size() && notes[firstCandidate].endSample <= s0) {
                ++firstCandidate;
            }
            double covered = 0.0;
            double best = 0.0;
            for (std::size_t n = firstCandidate; n < notes.size() && notes[n].firstSample < s1;
                 ++n) {
                const double overlap =
                    std::min(s1, notes[n].endSample) - std::max(s0, notes[n].firstSample);
                if (overlap <= 0.0) {
                    continue;
                }
                covered += overlap;
                if (overlap > best) {
                    best = overlap;
                    owner[step] = int(n);
                }
            }
            // Silence is the step length less the covered part: step 100 with overlaps 30 and 25
            // leaves silence 45, more than best 30, so a rest.
            if (owner[step] != kNoNote && best < stepLength - covered) {
                owner[step] = kNoNote;
            }
            if (owner[step] != kNoNote) {
                row[step] = NoteIndexInRange(notes[owner[step]].semitone);
            }
        }
        for (int step = 1; step < stepsPerBar; ++step) {
            const bool repeated = owner[step] != kNoNote && owner[step - 1] != kNoNote &&
                                  owner[step] != owner[step - 1] && row[step] == row[step - 1];
            // The rest goes only where the earlier note held at least two steps, so a one-step
            // note is not wiped out; indices equal after octave folding count as repeats too.
            if (repeated && step >= 2 && owner[step - 2] == owner[step - 1]) {
                row[step - 1] = kRest;
            }
        }
    }
    return table;
}

}  // namespace voxmelo::precise
