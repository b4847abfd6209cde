#pragma once

#include "notemodel/note_model.h"
#include "practice/placed_notes.h"

namespace voxmelo {

// The notes of the model as they are now on the song's time line, each for the steps it
// sounds (SpellingOf): what "Listen ... with notes", the notes lane and a view's note boxes
// show and play.
PlacedMusic PlaceModelNotes(const NoteModel& model);

}  // namespace voxmelo
