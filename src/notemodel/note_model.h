#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "musicfiles/count_file.h"
#include "musicfiles/note_text.h"

namespace voxmelo {

// A note of the music data: bar and first step from 0, its length in steps within the bar,
// its MIDI key (12 x octave digit + pitch class; C with digit 5 is 60).
using Note = WrittenNote;

// The pitches a note can be set to: octave digits 3 to 6.
inline constexpr int kLowestKey = 36;
inline constexpr int kHighestKey = 83;

// How the note text spells a note: the steps it sounds (its length token), then the steps
// of rest written after it when its length has no token of its own (5 steps: 4 and a rest of
// 1). Views show a note this way; the companion plays it this way.
struct NoteSpelling {
    int soundingSteps = 0;
    int restSteps = 0;
};
NoteSpelling SpellingOf(const Note& note);

// The rhythm and meter the notes sit on, as count.bin, settei.bin and sta.pmt give them.
struct NoteRhythm {
    BeatTable beats{};
    int clickTiming = 0;
    int stepsPerBar = 16;
    // One per tap of count.bin, in samples of the song, where the creation placed the bars
    // (PlacedBarStarts); a bar lasts until the next starts.
    std::vector<double> barStarts;
    // The bars the note text holds: the complete pairs of bars of the rhythm.
    int bars = 0;
};

// What changed: notes [first, first + removed) were replaced by `inserted` notes from first on.
struct NoteChange {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
};

// What a view hears of a model; every call comes from the thread that edits the model.
class NoteModelObserver {
  public:
    virtual ~NoteModelObserver() = default;
    virtual void NotesChanged(const NoteChange& /*change*/) {}
    // The notes now are (or are no longer) what the files hold.
    virtual void SavedStateChanged(bool /*unsaved*/) {}
};

class NoteEdit;

// The music data of a work folder as notes, in time order, none overlapping, each within its
// bar. Changed only through NoteEdit (note_edits.h); read by views, players and writers.
class NoteModel {
  public:
    NoteModel(NoteRhythm rhythm, std::vector<Note> notes);

    const NoteRhythm& rhythm() const { return rhythm_; }
    int bars() const { return rhythm_.bars; }
    int stepsPerBar() const { return rhythm_.stepsPerBar; }
    const std::vector<Note>& notes() const { return notes_; }

    // The note that holds (bar, step), if any.
    std::optional<std::size_t> NoteAt(int bar, int step) const;
    // The first note that starts at or after (bar, step): notes().size() when there is none.
    std::size_t FirstNoteFrom(int bar, int step) const;
    // The run of rest steps around (bar, step) as (first step, steps), or nothing when a note
    // holds that step or it lies outside the bars.
    std::optional<std::pair<int, int>> RestAround(int bar, int step) const;

    // Whether the notes differ from what the files held when loaded or last saved.
    bool Unsaved() const { return notes_ != saved_; }
    // The notes are now what the files hold (after a save).
    void MarkSaved();

    // Observers are not owned; remove one before it goes away.
    void AddObserver(NoteModelObserver* observer);
    void RemoveObserver(NoteModelObserver* observer);

  private:
    friend class NoteEdit;
    // Replaces notes [first, first + removed) by `inserted` and tells the observers.
    void Replace(std::size_t first, std::size_t removed, const std::vector<Note>& inserted);
    void NotifySavedState(bool wasUnsaved);

    NoteRhythm rhythm_;
    std::vector<Note> notes_;
    std::vector<Note> saved_;
    std::vector<NoteModelObserver*> observers_;
};

// Why a list of notes cannot be the model's: a note outside the bars or its bar's steps, a
// pitch outside kLowestKey to kHighestKey, notes out of time order or overlapping.
struct NotesProblem {
    std::size_t note = 0;  // the first note at fault
    std::string cause;     // "overlaps the note before it"
};
std::optional<NotesProblem> FindNotesProblem(const std::vector<Note>& notes, int bars,
                                             int stepsPerBar);

}  // namespace voxmelo
