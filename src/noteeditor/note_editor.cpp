/*
 * Ties a note model read from the work files to the note view. Load builds the model and the bar
 * grid. Each later edit comes from a note-edit function, is wrapped in a NoteUndoCommand and is
 * pushed on the undo stack; the command's callback (Applied) then selects and sounds the notes it
 * leaves. The model reports changes through the observer methods, which redraw the notes and pass
 * on the notesChanged and unsavedChanged signals. The selection bounds and the drag state are
 * shared with the input handlers, and ShowNotes folds both into what the view shows. The undo
 * stack is cleared before the model is dropped.
 */
#include "noteeditor/note_editor.h"

#include <algorithm>

#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "noteeditor/note_undo_command.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

NoteEditor::NoteEditor(NoteEditorView& view, NoteSounder& sounder, QObject* parent)
    : ViewGestures(view, parent), sounder_(&sounder) {}

NoteEditor::~NoteEditor() {
    // The commands refer to the model.
    undo_.clear();
}

// Unload runs first, so if files.Load throws the editor stays empty rather than half loaded;
// files_ and model_ are stored only after reading succeeded.
void NoteEditor::Load(const WorkPaths& paths) {
    Unload();
    MusicDataFiles files(paths);
    NoteModel model = files.Load();
    files_.emplace(std::move(files));
    model_.emplace(std::move(model));
    model_->AddObserver(this);
    std::vector<double> starts;
    // Bar starts are counted in song samples; dividing by kSongRate gives the seconds the grid and
    // the axis use, so a start of twice kSongRate samples becomes 2.0 s.
    for (const double sample : model_->rhythm().barStarts) {
        starts.push_back(sample / kSongRate);
    }
    // SetGrid also sets the view's written bars to the grid's bar count, so SetWrittenBars has to
    // come after it.
    view_.SetGrid(BarGrid(std::move(starts), model_->stepsPerBar()));
    view_.SetWrittenBars(model_->bars());
    ShowNotes();
    emit unsavedChanged(false);
    emit notesChanged();
}

void NoteEditor::Unload() {
    // The commands refer to the model: they go first.
    undo_.clear();
    // Clearing drag_ keeps a drag begun on the old notes from indexing into the next model's
    // notes.
    drag_ = {};
    // Read before the reset so the signals fire only when music was being shown.
    const bool hadMusic = model_.has_value();
    if (model_) {
        model_->RemoveObserver(this);
    }
    model_.reset();
    files_.reset();
    selectedFirst_ = selectedEnd_ = anchor_ = 0;
    view_.SetGrid({});
    view_.SetNotes({});
    view_.SetSelection(0, 0);
    if (hadMusic) {
        emit unsavedChanged(false);
        emit notesChanged();
    }
}

void NoteEditor::Save() {
    if (model_) {
        files_->Save(*model_);
    }
}

// Clamps both ends to the note count (zero with no model) and keeps first <= end: with 5 notes,
// Select(3, 9) gives [3, 5) and Select(7, 2) gives the empty [5, 5). The anchor moves to the first
// note, so callers that extend a selection put anchor_ back afterwards.
void NoteEditor::Select(std::size_t first, std::size_t end) {
    const std::size_t count = model_ ? model_->notes().size() : 0;
    selectedFirst_ = std::min(first, count);
    selectedEnd_ = std::clamp(end, selectedFirst_, count);
    anchor_ = selectedFirst_;
    view_.SetSelection(selectedFirst_, selectedEnd_);
}

// Any change to the model's notes rebuilds the whole shown list and tells listeners.
void NoteEditor::NotesChanged(const NoteChange&) {
    ShowNotes();
    emit notesChanged();
}

void NoteEditor::SavedStateChanged(bool unsaved) {
    emit unsavedChanged(unsaved);
}

// The view gets copies of the model's notes with an ongoing drag applied to the copies only; the
// model changes only when the drag is released.
void NoteEditor::ShowNotes() {
    std::vector<ViewNote> shown;
    if (model_) {
        const auto& notes = model_->notes();
        shown.reserve(notes.size());
        // A pitch drag on a selected note previews the whole selection moving, and on any other
        // note only that note. With no drag, drag_.note is 0, but kind is kNone, so nothing below
        // changes.
        const bool dragsSelection = drag_.note >= selectedFirst_ && drag_.note < selectedEnd_;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            Note note = notes[i];
            const bool dragged =
                dragsSelection ? (i >= selectedFirst_ && i < selectedEnd_) : i == drag_.note;
            if (dragged && drag_.kind == DragKind::kPitch) {
                // The previewed pitch stays in the key range: a note at kHighestKey - 1 dragged up
                // 3 rows shows at kHighestKey.
                note.key = std::clamp(note.key + drag_.keys, kLowestKey, kHighestKey);
            } else if (i == drag_.note && drag_.kind != DragKind::kNone) {
                note.step = drag_.firstStep;
                note.steps = drag_.steps;
            }
            // The spelling's sounding steps become the box length and its rest steps go along,
            // which PaintNotes draws as a dotted box after the note.
            const NoteSpelling spelling = SpellingOf(note);
            shown.push_back(
                {note.bar, note.step, spelling.soundingSteps, note.key, spelling.restSteps});
        }
    }
    view_.SetNotes(std::move(shown));
    // Resent because SetNotes only cuts the view's selection down to the new note count.
    view_.SetSelection(selectedFirst_, selectedEnd_);
}

// With no edit or no model nothing is pushed and false is returned. QUndoStack::push runs the
// command's redo at once and owns the command from then on; the lambda lets the command report the
// notes it leaves.
bool NoteEditor::Apply(std::optional<NoteEdit> edit, const QString& text) {
    if (!edit || !model_) {
        return false;
    }
    undo_.push(new NoteUndoCommand(
        *model_, std::move(*edit), text,
        [this](std::size_t first, std::size_t count) { Applied(first, count); }));
    return true;
}

// Selects the count notes from first and sounds the first of them; a count of zero leaves an empty
// selection at first and sounds nothing.
void NoteEditor::Applied(std::size_t first, std::size_t count) {
    Select(first, first + count);
    if (count > 0) {
        sounder_->Sound(model_->notes()[first].key);
    }
}

// Needs a nonempty selection; the undo text names an octave for ±12 and a semitone for any other
// amount.
bool NoteEditor::MoveSelection(int semitones) {
    if (!model_ || selectedEnd_ == selectedFirst_) {
        return false;
    }
    return Apply(Transpose(*model_, selectedFirst_, selectedEnd_ - selectedFirst_, semitones),
                 std::abs(semitones) == 12 ? tr("Move by an octave") : tr("Move by a semitone"));
}

// x goes to seconds, then to a grid bar and step; bars at or past model_->bars() give nothing, so
// grid bars the note text does not hold cannot be edited.
std::optional<std::pair<int, int>> NoteEditor::StepUnder(double x) const {
    if (!model_) {
        return std::nullopt;
    }
    const auto step = view_.grid().StepAt(view_.SecondsAt(x));
    if (!step || step->bar >= model_->bars()) {
        return std::nullopt;
    }
    return std::pair{step->bar, step->step};
}

bool NoteEditor::SplitAt(QPointF point) {
    const auto step = StepUnder(point.x());
    if (!step) {
        return false;
    }
    // Only a step covered by a note can be split.
    const auto note = model_->NoteAt(step->first, step->second);
    if (!note) {
        return false;
    }
    // At the step line nearest the mouse.
    const int at = view_.grid().NearestStepBoundary(step->first, view_.SecondsAt(point.x()));
    // The split falls on a step boundary of that bar rather than on the step under the mouse, so a
    // press just left of a step line splits at that line.
    return Apply(Split(*model_, *note, at), tr("Split a note"));
}

bool NoteEditor::JoinSelected() {
    if (!model_ || selectedEnd_ == selectedFirst_) {
        return false;
    }
    // Joins the first selected note with the note after it; any further selected notes play no
    // part.
    return Apply(JoinWithNext(*model_, selectedFirst_), tr("Join notes"));
}

bool NoteEditor::DeleteSelection() {
    if (!model_ || selectedEnd_ == selectedFirst_) {
        return false;
    }
    return Apply(Delete(*model_, selectedFirst_, selectedEnd_ - selectedFirst_), tr("Make rest"));
}

bool NoteEditor::InsertAt(QPointF point) {
    const auto step = StepUnder(point.x());
    if (!step) {
        return false;
    }
    // The rest span around the step, as a start step and a length; with no rest under the mouse
    // nothing is added.
    const auto rest = model_->RestAround(step->first, step->second);
    if (!rest) {
        return false;
    }
    // A beat long, or up to the next note when that comes sooner.
    const int beat = std::max(1, model_->stepsPerBar() / 4);
    const int restEnd = rest->first + rest->second;
    const Note note{step->first, step->second, std::min(beat, restEnd - step->second),
                    std::clamp(view_.geometry().KeyAt(point.y()), kLowestKey, kHighestKey)};
    return Apply(Insert(*model_, note), tr("Add a note"));
}

}  // namespace voxmelo
