#pragma once

#include <QPointF>
#include <QUndoStack>
#include <cstddef>
#include <optional>

#include "notemodel/music_data_files.h"
#include "notemodel/note_edits.h"
#include "notemodel/note_model.h"

#include "noteeditor/view_gestures.h"

class QKeyEvent;
class QMouseEvent;

namespace voxmelo {

class NoteEditorView;
class NoteSounder;

// Note editing in the note view: the music data of the work folders as a note model, the
// selection, the keys and drags that make edits, one undo stack for all of them, and saving.
// Every edit goes through the model's edits (NoteEdit), pushed on the undo stack; each note an
// edit leaves sounds briefly.
//
// Keys (the view holding the focus): Left/Right select the previous or next note, with Shift
// the selection grows; Up/Down move the selection by a semitone, with Shift by an octave; S
// splits the note under the mouse at the step under it; J joins the selected note with the
// next; Delete makes the selection rest; Insert adds a note over the rest steps under the mouse
// at the pitch under it. Mouse: a click selects (Shift extends), dragging a note moves it up
// or down, dragging its left or right edge moves that edge by steps, a double click on rest
// steps adds a note.
class NoteEditor : public ViewGestures, private NoteModelObserver {
    Q_OBJECT
  public:
    NoteEditor(NoteEditorView& view, NoteSounder& sounder, QObject* parent = nullptr);
    ~NoteEditor() override;

    // Reads the music data of the work folders and shows it; what was loaded before (and its
    // undo history) is dropped. Throws FileError, or InputError naming the file when there is
    // no music data that belongs to count.bin; the view then shows no notes.
    void Load(const WorkPaths& paths);
    // Shows no music data.
    void Unload();
    bool HasMusic() const { return model_.has_value(); }
    const NoteModel* model() const { return model_ ? &*model_ : nullptr; }
    // Whether the notes differ from what the files hold.
    bool Unsaved() const { return model_ && model_->Unsaved(); }
    // Writes voice1.bin and voice2.bin (MusicDataFiles::Save; throws as it does).
    void Save();

    QUndoStack& undoStack() { return undo_; }
    void SetSounder(NoteSounder& sounder) { sounder_ = &sounder; }

    // Notes [first, end) are selected; the anchor is where Shift extends from.
    std::size_t selectionFirst() const { return selectedFirst_; }
    std::size_t selectionEnd() const { return selectedEnd_; }
    void Select(std::size_t first, std::size_t end);

    // The edits the keys and the mouse make, for menus too. Each returns whether an edit was
    // made.
    bool MoveSelection(int semitones);
    bool SplitAt(QPointF point);
    bool JoinSelected();
    bool DeleteSelection();
    bool InsertAt(QPointF point);

  signals:
    // The notes differ from the files (or no longer do): for the window's title.
    void unsavedChanged(bool unsaved);
    // The notes changed: for whatever else shows or plays them.
    void notesChanged();

  private:
    enum class DragKind { kNone, kPitch, kLeftEdge, kRightEdge };
    struct Drag {
        DragKind kind = DragKind::kNone;
        std::size_t note = 0;
        QPointF from;
        int keys = 0;       // pitch drags: rows moved
        int firstStep = 0;  // edge drags: the span as dragged
        int steps = 0;
    };

    void NotesChanged(const NoteChange& change) override;
    void SavedStateChanged(bool unsaved) override;

    // Pushes the edit, if there is one; selects and sounds what it leaves.
    bool Apply(std::optional<NoteEdit> edit, const QString& text);
    void Applied(std::size_t first, std::size_t count);
    // The view's notes from the model's, with a drag's change shown.
    void ShowNotes();
    DragKind ZoneAt(std::size_t note, QPointF point) const;
    // The bar and step under x within the note text's bars, if any.
    std::optional<std::pair<int, int>> StepUnder(double x) const;

    bool Active() const override { return model_.has_value(); }
    bool OnKey(QKeyEvent& event) override;
    bool OnPress(QMouseEvent& event) override;
    bool OnMove(QMouseEvent& event) override;
    bool OnRelease(QMouseEvent& event) override;
    bool OnDoubleClick(QMouseEvent& event) override;

    NoteSounder* sounder_;
    std::optional<MusicDataFiles> files_;
    std::optional<NoteModel> model_;
    QUndoStack undo_;
    std::size_t selectedFirst_ = 0;
    std::size_t selectedEnd_ = 0;
    std::size_t anchor_ = 0;
    Drag drag_;
    QPointF mouse_;
};

}  // namespace voxmelo
