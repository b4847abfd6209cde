/*
 * Wraps the note editor for the window: it creates the editor on the view, builds the Edit menu
 * with undo, redo and save, and relays the editor's state as signals. The workspace is told
 * whether edits are unsaved on every change and on Load. savedSaid_ records that a save was
 * announced, so the first edit after it announces that edits are unsaved again. Load falls back to
 * an empty editor on any failure, Save reports input errors in a box, and MayReplaceEdits asks
 * before unsaved edits are lost.
 */
#include "app/note_editor_controller.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoGroup>
#include <QWidget>

#include "app/message_boxes.h"
#include "app/translation.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "notemodel/placed_model.h"
#include "res/strings.h"
#include "workfiles/file_error.h"
#include "workspace/workspace.h"

namespace voxmelo {

NoteEditorController::NoteEditorController(Workspace& workspace, NoteEditorView& view,
                                           NoteSounder& sounder, QWidget& window, QMenuBar& menuBar)
    : QObject(&window), workspace_(workspace), window_(window) {
    // A child of the view, so that it goes before the view it filters the events of.
    editor_ = new NoteEditor(view, sounder, &view);
    editor_->setObjectName("noteEditor");
    connect(editor_, &NoteEditor::unsavedChanged, this, [this](bool unsaved) {
        workspace_.SetNoteEditsUnsaved(unsaved);
        // The line below and the title agree: an edit after saving takes "saved" back.
        if (unsaved && savedSaid_) {
            savedSaid_ = false;
            emit feedback(tr("The music data has edits not saved yet."));
        }
        emit unsavedChanged();
    });
    connect(editor_, &NoteEditor::notesChanged, this, &NoteEditorController::musicChanged);

    QMenu* edit = menuBar.addMenu(tr("&Edit"));
    // The group holds the editor's one stack and makes it active, so the group's undo and redo
    // actions act on that stack and enable themselves from it.
    undoGroup_ = new QUndoGroup(this);
    undoGroup_->addStack(&editor_->undoStack());
    undoGroup_->setActiveStack(&editor_->undoStack());
    QAction* undo = undoGroup_->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undoGroup_->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction* save = edit->addAction(tr("&Save the music data"));
    save->setShortcut(QKeySequence::Save);
    save->setEnabled(false);
    connect(save, &QAction::triggered, this, [this] { Save(); });
    // Save starts disabled and then follows the editor, enabled exactly while edits are unsaved.
    connect(editor_, &NoteEditor::unsavedChanged, save, &QAction::setEnabled);
    for (QAction* action : {undo, redo, save}) {
        // The shortcuts work wherever the focus is in the window.
        action->setShortcutContext(Qt::WindowShortcut);
        // Added to the window as well, so the WindowShortcut context reaches them wherever the
        // focus is.
        window.addAction(action);
    }
}

void NoteEditorController::SetSounder(NoteSounder& sounder) {
    editor_->SetSounder(sounder);
}

void NoteEditorController::Load() {
    try {
        editor_->Load(workspace_.paths());
    } catch (const std::exception&) {
        // No music data yet, or none that belongs to count.bin: nothing to edit, nothing to say.
        editor_->Unload();
    }
    // Whether the editor loaded or unloaded, the workspace's unsaved flag and the saved
    // announcement start over.
    workspace_.SetNoteEditsUnsaved(editor_->Unsaved());
    savedSaid_ = false;
    emit musicChanged();
}

bool NoteEditorController::HasMusic() const {
    return editor_->HasMusic();
}

std::optional<PlacedMusic> NoteEditorController::PlacedNotes() const {
    if (const NoteModel* model = editor_->model()) {
        // Placed afresh from the model on each call, so unsaved edits are included; with no model
        // there is nothing to return.
        return PlaceModelNotes(*model);
    }
    return std::nullopt;
}

void NoteEditorController::Save() {
    try {
        editor_->Save();
        // Set only once Save has returned, so a failed save leaves the earlier state.
        savedSaid_ = true;
        emit feedback(tr("The music data is saved."));
    } catch (const InputError& error) {
        ShowMessageBox(&window_, QString::fromUtf8(error.what()), Tr(strings::kErrorCaption));
    }
}

bool NoteEditorController::MayReplaceEdits() {
    if (!editor_->Unsaved()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Create a music data"),
                    tr("The new music data replaces your note edits, which are not saved. "
                       "Create it anyway?"),
                    QMessageBox::Yes | QMessageBox::No, &window_);
    // No is the default button, so pressing Enter keeps the edits.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace voxmelo
