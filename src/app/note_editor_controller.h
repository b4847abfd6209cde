#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "practice/placed_notes.h"

class QAction;
class QMenuBar;
class QUndoGroup;
class QWidget;

namespace voxmelo {

class NoteEditor;
class NoteEditorView;
class NoteSounder;
class Workspace;

// The note editor in the window: the music data of the work folder loaded into it, the Edit
// menu (undo and redo follow the note edits, or the proposed bars while they are shown), saving,
// and the sound of a selected or changed note.
class NoteEditorController : public QObject {
    Q_OBJECT
  public:
    // `sounder` sounds a selected or changed note until SetSounder replaces it.
    NoteEditorController(Workspace& workspace, NoteEditorView& view, NoteSounder& sounder,
                         QWidget& window, QMenuBar& menuBar);

    NoteEditor& editor() const { return *editor_; }
    QUndoGroup& undoGroup() const { return *undoGroup_; }
    void SetSounder(NoteSounder& sounder);

    // The music data of the work folder when it belongs to count.bin, else none.
    void Load();
    bool HasMusic() const;
    // The notes as edited, placed on the song's time line; none without music data.
    std::optional<PlacedMusic> PlacedNotes() const;
    // Whether a creation may replace unsaved note edits (asked, No the default).
    bool MayReplaceEdits();

  signals:
    // The notes changed (loaded, edited or unloaded).
    void musicChanged();
    void unsavedChanged();
    void feedback(const QString& text);

  private:
    void Save();

    Workspace& workspace_;
    QWidget& window_;
    NoteEditor* editor_ = nullptr;
    QUndoGroup* undoGroup_ = nullptr;
    // The line below says the music data is saved (until an edit or a load).
    bool savedSaid_ = false;
};

}  // namespace voxmelo
