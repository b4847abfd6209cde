/*
 * Holds the notes in time order and answers place queries on them by binary search through
 * FirstNoteFrom, which relies on the sort by bar, then step. Replace is the only code here that
 * changes the notes and is reached through NoteEdit. It splices the list, tells each observer what
 * changed and, if the unsaved state flipped, tells them that too. saved_ is a copy of the notes at
 * load or at the last MarkSaved, compared whole to decide Unsaved. FindNotesProblem checks a full
 * list against the same rules the model keeps.
 */
#include "notemodel/note_model.h"

#include <algorithm>
#include <tuple>

namespace voxmelo {

NoteSpelling SpellingOf(const Note& note) {
    // The steps SoundingSteps leaves over are written as rest after the note, so the two parts add
    // back to note.steps.
    const int sounding = SoundingSteps(note.steps);
    return {sounding, note.steps - sounding};
}

NoteModel::NoteModel(NoteRhythm rhythm, std::vector<Note> notes)
    : rhythm_(std::move(rhythm)), notes_(std::move(notes)), saved_(notes_) {}

std::optional<std::size_t> NoteModel::NoteAt(int bar, int step) const {
    // Searching from one step past finds the last note starting at or before (bar, step). That
    // note holds the step only if it is in this bar and reaches past it. A note at step 4 of 3
    // steps holds steps 4 to 6, so a query for step 7 is refused because 7 is not below 7.
    const std::size_t next = FirstNoteFrom(bar, step + 1);
    if (next == 0) {
        return std::nullopt;
    }
    const Note& before = notes_[next - 1];
    if (before.bar == bar && before.step <= step && step < before.step + before.steps) {
        return next - 1;
    }
    return std::nullopt;
}

std::size_t NoteModel::FirstNoteFrom(int bar, int step) const {
    // Places are compared as (bar, step) pairs, and lower_bound stops at the first note not before
    // the place, so a note starting exactly there is returned.
    const auto at = std::lower_bound(notes_.begin(), notes_.end(), std::pair(bar, step),
                                     [](const Note& note, const std::pair<int, int>& place) {
                                         return std::tie(note.bar, note.step) <
                                                std::tie(place.first, place.second);
                                     });
    return static_cast<std::size_t>(at - notes_.begin());
}

std::optional<std::pair<int, int>> NoteModel::RestAround(int bar, int step) const {
    if (bar < 0 || bar >= bars() || step < 0 || step >= stepsPerBar() || NoteAt(bar, step)) {
        return std::nullopt;
    }
    // No note holds the step, so the run is bounded by the end of the note before index next (if
    // it is in this bar) and the start of the note at next (if it is in this bar), else by the
    // bar's edges. With 16 steps, a note ending at 5 and the next starting at 12 give (5, 7) for
    // step 8.
    const std::size_t next = FirstNoteFrom(bar, step);
    int first = 0;
    if (next > 0 && notes_[next - 1].bar == bar) {
        first = notes_[next - 1].step + notes_[next - 1].steps;
    }
    int end = stepsPerBar();
    if (next < notes_.size() && notes_[next].bar == bar) {
        end = notes_[next].step;
    }
    return std::pair(first, end - first);
}

void NoteModel::MarkSaved() {
    // Read before the change, so observers hear of the saved state only when it flips.
    const bool wasUnsaved = Unsaved();
    saved_ = notes_;
    NotifySavedState(wasUnsaved);
}

void NoteModel::AddObserver(NoteModelObserver* observer) {
    observers_.push_back(observer);
}

void NoteModel::RemoveObserver(NoteModelObserver* observer) {
    std::erase(observers_, observer);
}

void NoteModel::Replace(std::size_t first, std::size_t removed, const std::vector<Note>& inserted) {
    const bool wasUnsaved = Unsaved();
    const auto at = notes_.begin() + static_cast<std::ptrdiff_t>(first);
    // Erase then insert at the same index; first + removed must lie within the notes, which
    // NoteEdit::Swap checks before calling.
    notes_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    notes_.insert(notes_.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(),
                  inserted.end());
    const NoteChange change{first, removed, inserted.size()};
    // A copy, so that an observer may remove itself while being told.
    for (NoteModelObserver* observer : std::vector(observers_)) {
        observer->NotesChanged(change);
    }
    // Sent after NotesChanged, so observers see the new notes first; an undo that restores saved_
    // flips the state back.
    NotifySavedState(wasUnsaved);
}

void NoteModel::NotifySavedState(bool wasUnsaved) {
    const bool unsaved = Unsaved();
    if (unsaved == wasUnsaved) {
        return;
    }
    for (NoteModelObserver* observer : std::vector(observers_)) {
        observer->SavedStateChanged(unsaved);
    }
}

std::optional<NotesProblem> FindNotesProblem(const std::vector<Note>& notes, int bars,
                                             int stepsPerBar) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& note = notes[i];
        const auto problem = [&](std::string cause) { return NotesProblem{i, std::move(cause)}; };
        // The checks run in order for each note and the first failure wins.
        if (note.bar < 0 || note.bar >= bars) {
            return problem("lies outside the " + std::to_string(bars) + " bars of the rhythm");
        }
        if (note.steps < 1) {
            return problem("is shorter than one step");
        }
        if (note.step < 0 || note.step + note.steps > stepsPerBar) {
            return problem("does not fit in the " + std::to_string(stepsPerBar) +
                           " steps of its bar");
        }
        if (note.key < kLowestKey || note.key > kHighestKey) {
            return problem("has a pitch the music data cannot hold (MIDI keys " +
                           std::to_string(kLowestKey) + " to " + std::to_string(kHighestKey) +
                           ", octave digits 3 to 6)");
        }
        if (i > 0) {
            const Note& before = notes[i - 1];
            // Only the previous note is compared, so a list passes only when it is sorted
            // throughout.
            if (std::tie(note.bar, note.step) < std::tie(before.bar, before.step)) {
                return problem("comes before the note before it");
            }
            if (note.bar == before.bar && note.step < before.step + before.steps) {
                return problem("overlaps the note before it");
            }
        }
    }
    return std::nullopt;
}

}  // namespace voxmelo
