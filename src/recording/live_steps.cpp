/*
 * Turns notes sung during a take into a table of notes per step over the take's bars, then into
 * runs of steps. NotesOnTakeSteps scales seconds to song samples and keeps only the bar starts the
 * heard notes reach. It leaves the placement itself to precise::PlaceNotesOnSteps. StepNotesOf
 * then joins neighbouring steps of one bar that hold the same note index.
 */
#include "recording/live_steps.h"

#include "analysis/precise/step_placement.h"
#include "workfiles/song_rate.h"

namespace voxmelo::recording {

StepNoteTable NotesOnTakeSteps(const std::vector<precise::NoteAsSung>& notes,
                               const std::vector<double>& barStarts, int stepsPerBar) {
    if (notes.empty() || barStarts.empty()) {
        return {};
    }
    std::vector<precise::TimedNote> timed;
    for (const precise::NoteAsSung& note : notes) {
        timed.push_back({note.onsetSeconds * kSongRate,
                         (note.onsetSeconds + note.durationSeconds) * kSongRate, note.semitone});
    }
    const double heardUntil = notes.back().onsetSeconds + notes.back().durationSeconds;
    // The bars up to the one the last note ends in, and the start after it, which ends it.
    std::vector<double> taps;
    // Each start is kept up to and including the first one past the heard end. Example: starts 0,
    // 2, 4, 6 s with notes heard until 3 s give taps 0, 2, 4.
    for (double start : barStarts) {
        taps.push_back(start * kSongRate);
        if (start > heardUntil) {
            break;
        }
    }
    // Drops the table's last row when the taps stopped at a start past the heard notes, or when
    // the table has only one row, in which case the result is empty.
    const bool closed = barStarts.back() > heardUntil;
    StepNoteTable table = precise::PlaceNotesOnSteps(timed, taps, stepsPerBar);
    if (closed || table.size() == 1) {
        table.pop_back();
    }
    return table;
}

std::vector<StepNote> StepNotesOf(const StepNoteTable& table, int stepsPerBar) {
    std::vector<StepNote> notes;
    for (int bar = 0; bar < int(table.size()); ++bar) {
        for (int step = 0; step < stepsPerBar; ++step) {
            const std::uint8_t index = table[std::size_t(bar)][std::size_t(step)];
            if (index == kRest) {
                continue;
            }
            StepNote* last = notes.empty() ? nullptr : &notes.back();
            // A run joins only steps in the same bar, so a note held across a bar line becomes two
            // runs. Example: index 5 on steps 14–15 of bar 0 and step 0 of bar 1 gives {0,14,2,5}
            // and {1,0,1,5}.
            if (last != nullptr && last->bar == bar && last->step + last->steps == step &&
                last->noteIndex == index) {
                ++last->steps;
            } else {
                notes.push_back({bar, step, 1, index});
            }
        }
    }
    return notes;
}

}  // namespace voxmelo::recording
