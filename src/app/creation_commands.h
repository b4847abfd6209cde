#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace voxmelo {

class NoteEditorController;
class PlaybackController;
class TapController;
class UnsavedWork;
class Workspace;
struct CreationOptions;
struct CreationStatus;

// "Create a music data", "Delete rhythm" and File > Undo the creation: the workspace's creation
// controller does the work; these ask first, show the wait cursor and say what it came to.
class CreationCommands : public QObject {
    Q_OBJECT
  public:
    CreationCommands(Workspace& workspace, const CreationOptions& options,
                     PlaybackController& playback, TapController& tapping,
                     NoteEditorController& noteEditing, UnsavedWork& unsaved, QWidget& window);

    void OnCreateMusic();
    void OnDeleteRhythm();
    void OnUndoCreation();

  signals:
    // The practice mix is in place ("Listen ... with rhythm" may play it).
    void mixReady();
    // count.bin changed: the bar lines follow.
    void tapsChanged();
    // count.bin is back as the creation before left it: the rhythm is loaded again.
    void rhythmReplaced();
    void feedback(const QString& text);

  private:
    void ShowCreationStatus(const CreationStatus& status);

    Workspace& workspace_;
    const CreationOptions& options_;
    PlaybackController& playback_;
    TapController& tapping_;
    NoteEditorController& noteEditing_;
    UnsavedWork& unsaved_;
    QWidget& window_;
};

}  // namespace voxmelo
