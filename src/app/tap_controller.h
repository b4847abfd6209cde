#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace voxmelo {

class PlaybackController;
class Workspace;
struct CreationOptions;

// Tapping the bars while the song plays: a capture armed by a listening, each tap (Space or a
// press) timed by what the device reports as played and stored by the workspace's tap
// recorder, a tap taken back, and the questions before taps no creation has used are dropped.
class TapController : public QObject {
    Q_OBJECT
  public:
    TapController(Workspace& workspace, const CreationOptions& options,
                  PlaybackController& playback, QWidget& window);

    // Whether a press or the Space bar is a tap now: the song is heard from the listening that
    // armed the capture (also while the sound server plays out what it holds).
    bool TakingTaps() const;
    // Space or a press: a tap now when one is taken; a stray press is nothing.
    void Tap();
    // Backspace: the last tap of the round back.
    void TakeBack();
    // "Tap the bars": plays the song and takes taps whatever count.bin holds.
    void TapTheBars();
    // Arms a capture when the song has no rhythm yet, or always for a round over the stored
    // rhythm.
    void Arm(bool overStoredRhythm = false);
    // Whether a creation from the taps held may go ahead; says why not.
    bool RoundMayBeCreated();
    // Whether the singer agrees to drop the taps that no creation has used yet (while a song
    // plays they are the round under way, and kept).
    bool MayDiscardTaps();
    bool AskToDiscardTaps();

  signals:
    // The taps held changed: the bar lines, the counter and the title follow.
    void tapsChanged();
    // The round reached four taps (true) or fell below them (false).
    void rhythmEntered(bool entered);
    // A first round sets the music data of the old taps aside.
    void musicSetAside();
    void feedback(const QString& text);

  private:
    Workspace& workspace_;
    const CreationOptions& options_;
    PlaybackController& playback_;
    QWidget& window_;
};

}  // namespace voxmelo
