/*
 * Builds and applies reversible edits to a NoteModel. Each public builder checks its own arguments
 * and derives the replacement run. It hands that run to Replacing, which checks that the result
 * stays within the bars, in order and apart from its neighbours, and packs the old and new runs
 * into a NoteEdit. Do and Undo swap those runs through the model's private Replace. Before
 * swapping, they check that the model still holds the run being replaced.
 */
#include "notemodel/note_edits.h"

#include <stdexcept>
#include <tuple>

#include "workfiles/file_error.h"

namespace voxmelo {

NoteEdit::NoteEdit(Kind kind, std::size_t first, std::vector<Note> before, std::vector<Note> after)
    : kind_(kind), first_(first), before_(std::move(before)), after_(std::move(after)) {}

void NoteEdit::Do(NoteModel& model) const {
    Swap(model, before_, after_);
}

void NoteEdit::Undo(NoteModel& model) const {
    Swap(model, after_, before_);
}

void NoteEdit::Swap(NoteModel& model, const std::vector<Note>& from,
                    const std::vector<Note>& to) const {
    const std::vector<Note>& notes = model.notes();
    // The bounds test runs first so that equal never reads past the model's notes. A mismatch
    // means Do and Undo were called out of turn or on another model.
    if (first_ + from.size() > notes.size() ||
        !std::equal(from.begin(), from.end(), notes.begin() + std::ptrdiff_t(first_))) {
        throw std::logic_error("a note edit was applied to notes it was not made for");
    }
    model.Replace(first_, from.size(), to);
}

namespace {

// A note ending at step 8 and one starting at step 8 of the same bar touch without overlapping;
// any note of a later bar comes after.
bool InOrderApart(const Note& a, const Note& b) {
    return a.bar < b.bar || (a.bar == b.bar && a.step + a.steps <= b.step);
}

bool KeyFits(int key) {
    return key >= kLowestKey && key <= kHighestKey;
}

// The edit that makes notes [first, first + count) `after`, when the result keeps every note
// in its bar, in time order and apart from the others.
std::optional<NoteEdit> Replacing(const NoteModel& model, NoteEdit::Kind kind, std::size_t first,
                                  std::size_t count, std::vector<Note> after) {
    const std::vector<Note>& notes = model.notes();
    if (first + count > notes.size()) {
        return std::nullopt;
    }
    std::vector<Note> before(notes.begin() + std::ptrdiff_t(first),
                             notes.begin() + std::ptrdiff_t(first + count));
    // An edit that would change nothing is refused, so a no-op never becomes an edit.
    if (before == after) {
        return std::nullopt;
    }
    for (const Note& note : after) {
        if (note.bar < 0 || note.bar >= model.bars() || note.steps < 1 || note.step < 0 ||
            note.step + note.steps > model.stepsPerBar()) {
            return std::nullopt;
        }
    }
    // Only the note just before the run and the note just after it can clash with the new run,
    // because the rest of the model is already in order and apart.
    std::vector<const Note*> sequence;
    if (first > 0) {
        sequence.push_back(&notes[first - 1]);
    }
    for (const Note& note : after) {
        sequence.push_back(&note);
    }
    if (first + count < notes.size()) {
        sequence.push_back(&notes[first + count]);
    }
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        if (!InOrderApart(*sequence[i - 1], *sequence[i])) {
            return std::nullopt;
        }
    }
    return NoteEdit(kind, first, std::move(before), std::move(after));
}

}  // namespace

std::optional<NoteEdit> SetPitch(const NoteModel& model, std::size_t note, int key) {
    if (note >= model.notes().size() || !KeyFits(key)) {
        return std::nullopt;
    }
    Note changed = model.notes()[note];
    changed.key = key;
    // Setting the key a note already has gives the same note, and Replacing refuses it.
    return Replacing(model, NoteEdit::Kind::kSetPitch, note, 1, {changed});
}

std::optional<NoteEdit> Transpose(const NoteModel& model, std::size_t first, std::size_t count,
                                  int semitones) {
    if (count == 0 || first + count > model.notes().size()) {
        return std::nullopt;
    }
    std::vector<Note> after(model.notes().begin() + std::ptrdiff_t(first),
                            model.notes().begin() + std::ptrdiff_t(first + count));
    for (Note& note : after) {
        // One note leaving the key range refuses the whole transpose.
        note.key += semitones;
        if (!KeyFits(note.key)) {
            return std::nullopt;
        }
    }
    return Replacing(model, NoteEdit::Kind::kTranspose, first, count, std::move(after));
}

std::optional<NoteEdit> SetSpan(const NoteModel& model, std::size_t note, int step, int steps) {
    if (note >= model.notes().size()) {
        return std::nullopt;
    }
    Note changed = model.notes()[note];
    changed.step = step;
    changed.steps = steps;
    // Replacing checks the new place against the notes on either side, so the note may cover rest
    // steps only; a length below 1 is refused there too.
    return Replacing(model, NoteEdit::Kind::kSetSpan, note, 1, {changed});
}

std::optional<NoteEdit> Lengthen(const NoteModel& model, std::size_t note, int steps) {
    if (note >= model.notes().size()) {
        return std::nullopt;
    }
    const Note& old = model.notes()[note];
    // A negative change may shorten the note to nothing: a 4-step note with -4 gives 0 steps,
    // which Replacing refuses.
    return SetSpan(model, note, old.step, old.steps + steps);
}

std::optional<NoteEdit> Split(const NoteModel& model, std::size_t note, int atStep) {
    if (note >= model.notes().size()) {
        return std::nullopt;
    }
    const Note& old = model.notes()[note];
    // atStep must fall strictly inside the note. For a note at step 4 of 6 steps, splitting at 7
    // gives a head at 4 of 3 steps and a tail at 7 of 3 steps.
    if (atStep <= old.step || atStep >= old.step + old.steps) {
        return std::nullopt;
    }
    Note head = old;
    head.steps = atStep - old.step;
    Note tail = old;
    tail.step = atStep;
    tail.steps = old.step + old.steps - atStep;
    return Replacing(model, NoteEdit::Kind::kSplit, note, 1, {head, tail});
}

std::optional<NoteEdit> JoinWithNext(const NoteModel& model, std::size_t note) {
    if (note + 1 >= model.notes().size()) {
        return std::nullopt;
    }
    const Note& head = model.notes()[note];
    const Note& next = model.notes()[note + 1];
    if (next.bar != head.bar) {
        return std::nullopt;
    }
    Note joined = head;
    // The joined note also covers any rest between the two: a head at 2 of 2 steps and a next note
    // at 6 of 3 steps give a note at 2 of 7 steps.
    joined.steps = next.step + next.steps - head.step;
    return Replacing(model, NoteEdit::Kind::kJoin, note, 2, {joined});
}

std::optional<NoteEdit> Delete(const NoteModel& model, std::size_t first, std::size_t count) {
    if (count == 0) {
        return std::nullopt;
    }
    // An empty run cannot clash with neighbours already apart, so this fails only when the range
    // runs past the notes.
    return Replacing(model, NoteEdit::Kind::kDelete, first, count, {});
}

std::optional<NoteEdit> Insert(const NoteModel& model, const Note& note) {
    if (!KeyFits(note.key)) {
        return std::nullopt;
    }
    // FirstNoteFrom gives the index where the note belongs in time order, and count 0 removes
    // nothing. A note starting exactly where another starts lands before it and is refused as
    // overlapping.
    return Replacing(model, NoteEdit::Kind::kInsert, model.FirstNoteFrom(note.bar, note.step), 0,
                     {note});
}

NoteEdit ReplaceAll(const NoteModel& model, std::vector<Note> notes) {
    // Every note is new here, so the whole list is checked rather than just the neighbours; the
    // error reports bar and step 1-based. Unlike the other builders, this one throws and does not
    // refuse an unchanged list.
    if (const auto problem = FindNotesProblem(notes, model.bars(), model.stepsPerBar())) {
        const Note& note = notes[problem->note];
        throw InputError("the note at bar " + std::to_string(note.bar + 1) + " step " +
                         std::to_string(note.step + 1) + " " + problem->cause);
    }
    return NoteEdit(NoteEdit::Kind::kReplaceAll, 0, model.notes(), std::move(notes));
}

}  // namespace voxmelo
