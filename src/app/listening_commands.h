#pragma once

#include <QObject>
#include <QString>
#include <string>

class QWidget;

namespace voxmelo {

class NoteEditorController;
class PlaybackController;
class TapController;
class Workspace;
struct CreationOptions;

// The listening commands: the song (which arms a round of taps), the practice mix and the notes
// practice file.
class ListeningCommands : public QObject {
    Q_OBJECT
  public:
    // notesPracticePath: the file "Listen ... with notes" writes and plays.
    ListeningCommands(Workspace& workspace, const CreationOptions& options,
                      PlaybackController& playback, TapController& tapping,
                      NoteEditorController& noteEditing, std::string notesPracticePath,
                      QWidget& window);

    void SetNotesPracticePath(std::string path) { notesPracticePath_ = std::move(path); }

    void OnListen();
    void OnListenRhythm();
    void OnListenNotes();

  signals:
    // The taps of "Tap the bars" were dropped: the rhythm of count.bin is loaded again.
    void tapsDropped();
    void feedback(const QString& text);

  private:
    Workspace& workspace_;
    const CreationOptions& options_;
    PlaybackController& playback_;
    TapController& tapping_;
    NoteEditorController& noteEditing_;
    std::string notesPracticePath_;
    QWidget& window_;
};

}  // namespace voxmelo
