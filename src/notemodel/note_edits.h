#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "notemodel/note_model.h"

namespace voxmelo {

// One edit of the music data that can be done and undone: notes [first, first + before.size())
// become `after`. Made by the functions below against the model as it is; Do and Undo must be
// called in turn, starting with Do (as an undo stack does), on the model the edit was made for.
class NoteEdit {
  public:
    enum class Kind {
        kSetPitch,
        kTranspose,
        kSetSpan,
        kSplit,
        kJoin,
        kDelete,
        kInsert,
        kReplaceAll,
    };

    NoteEdit(Kind kind, std::size_t first, std::vector<Note> before, std::vector<Note> after);

    // Throws std::logic_error when the model does not hold the notes this edit replaces.
    void Do(NoteModel& model) const;
    void Undo(NoteModel& model) const;

    Kind kind() const { return kind_; }
    // The notes the edit leaves are [first(), first() + after().size()): what a view selects.
    std::size_t first() const { return first_; }
    const std::vector<Note>& before() const { return before_; }
    const std::vector<Note>& after() const { return after_; }

  private:
    void Swap(NoteModel& model, const std::vector<Note>& from, const std::vector<Note>& to) const;

    Kind kind_;
    std::size_t first_;
    std::vector<Note> before_;
    std::vector<Note> after_;
};

// Each returns nothing when the edit cannot be made (the index is past the notes, the pitch
// leaves kLowestKey to kHighestKey, a note would leave its bar or cover another) or would
// change nothing.

// Sets the pitch of one note; the octave digit written is key / 12, as given.
std::optional<NoteEdit> SetPitch(const NoteModel& model, std::size_t note, int key);
// Moves notes [first, first + count) by semitones (a semitone: 1, an octave: 12).
std::optional<NoteEdit> Transpose(const NoteModel& model, std::size_t first, std::size_t count,
                                  int semitones);
// Gives one note a new first step and length in its bar, over rest steps only (dragging
// either edge, or the whole note along its bar).
std::optional<NoteEdit> SetSpan(const NoteModel& model, std::size_t note, int step, int steps);
// Lengthens (steps > 0) or shortens (steps < 0) one note at its end.
std::optional<NoteEdit> Lengthen(const NoteModel& model, std::size_t note, int steps);
// Splits one note at a step of its bar after its first step and before its end: two notes
// of its pitch, which stay two notes in the files.
std::optional<NoteEdit> Split(const NoteModel& model, std::size_t note, int atStep);
// Joins one note with the next note of its bar: one note of the first's pitch from the
// first's start to the next's end.
std::optional<NoteEdit> JoinWithNext(const NoteModel& model, std::size_t note);
// Deletes notes [first, first + count): their steps become rest.
std::optional<NoteEdit> Delete(const NoteModel& model, std::size_t first, std::size_t count);
// Adds a note over rest steps.
std::optional<NoteEdit> Insert(const NoteModel& model, const Note& note);
// Replaces every note. Throws InputError when the notes do not fit (FindNotesProblem).
NoteEdit ReplaceAll(const NoteModel& model, std::vector<Note> notes);

}  // namespace voxmelo
