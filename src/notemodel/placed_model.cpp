/*
 * Turns the model's notes into text notes, passing the steps each sounds by its spelling along
 * with its full length, and places them on the song's time line using the rhythm's bar starts and
 * steps per bar.
 */
#include "notemodel/placed_model.h"

#include "musicfiles/note_text_reader.h"

namespace voxmelo {

PlacedMusic PlaceModelNotes(const NoteModel& model) {
    std::vector<TextNote> notes;
    notes.reserve(model.notes().size());
    for (const Note& note : model.notes()) {
        notes.push_back(
            {note.bar, note.step, SpellingOf(note).soundingSteps, note.key, note.steps});
    }
    const NoteRhythm& rhythm = model.rhythm();
    return PlaceNotes(rhythm.barStarts, rhythm.stepsPerBar, notes, "");
}

}  // namespace voxmelo
