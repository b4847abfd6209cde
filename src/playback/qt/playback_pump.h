#pragma once

#include <QObject>

#include "playback/playback_commands.h"

namespace voxmelo {

// The playback commands on the Qt event loop: the device's buffer-done notices are posted to
// the pump and handed to the commands one at a time once control is back in the loop (also
// in the loop of a modal message box). The dialog and the command-line tool both play
// through one.
class PlaybackPump final : public QObject, private WaveOutWindow {
    Q_OBJECT

  public:
    // `opener` is the wave file reader's (PlaybackCommands); empty: files.
    PlaybackPump(WaveOutDevice& device, MessageSink& messages, WaveFileOpener opener = {},
                 QObject* parent = nullptr);

    PlaybackCommands& commands() { return commands_; }
    const PlaybackCommands& commands() const { return commands_; }

  signals:
    // A buffer-done notice has been handled: the played position has moved, and when
    // commands().IsPlaying() is false now the playback has ended.
    void BufferDone();

  protected:
    bool event(QEvent* event) override;

  private:
    void PostWaveOutDone(WaveOutHandle device, WaveHeader* header) override;

    PlaybackCommands commands_;
};

}  // namespace voxmelo
