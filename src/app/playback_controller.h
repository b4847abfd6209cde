#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "playback/message_sink.h"
#include "playback/playback_commands.h"

class QComboBox;
class QTimer;
class QWidget;

namespace voxmelo {

class ByteSource;
class PlaybackPump;
class WaveOutDevice;
class Workspace;

// Shows the playback engine's messages in message boxes owned by the dialog, each naming the
// file that was to play. One failure is one box: a message already shown for this file is
// not shown again until the next playback starts.
class DialogMessageSink final : public MessageSink {
  public:
    explicit DialogMessageSink(QWidget* owner) : owner_(owner) {}
    // fileNote: what follows a message about the file (res/string_table.h); %1 is the path.
    void BeginPlayback(std::string path, const char* fileNote);
    void ShowMessage(PlaybackMessage message) override;

  private:
    QWidget* owner_;
    std::string path_;
    const char* fileNote_ = "";
    std::set<PlaybackMessage> shown_;
};

// Where a playback is: the sample of the song under the cursor, the seconds played and in all.
struct PlayPosition {
    double sample = 0;
    double playedSeconds = 0;
    double totalSeconds = 0;
};

// The window's playback: the engine (one per process), the chosen output, the song, the mix or
// the notes practice file playing (the song also from a point), and the cursor that follows
// what the device reports as played. While the song of a listening plays, what it played times
// the taps.
class PlaybackController : public QObject {
    Q_OBJECT
  public:
    PlaybackController(Workspace& workspace, WaveOutDevice& device, QWidget& owner);
    ~PlaybackController() override;

    // The engine's start-up, and the outputs into `devices`.
    void SetUp(QComboBox& devices);
    void ShutDown();
    void SelectDevice(int deviceId) { deviceId_ = deviceId; }

    bool IsPlaying() const;
    // Plays `path` (the song, the mix or a practice file), naming it in any message.
    StartOutcome Start(const std::string& path);
    // Plays the song from `seconds` into it.
    StartOutcome StartFrom(double seconds);
    // The cursor stays where the sound stopped.
    void Stop();
    // The playback just started is the listening that the taps are timed by.
    void ListenForTaps() { listening_ = true; }
    bool Listening() const { return listening_; }
    // Whether the sound is playing or the server still plays out what it holds.
    bool Sounding() const;
    // Reads what the device has played now: the taps' timing, then played().
    void Follow();

  signals:
    void played(PlayPosition position);

  private:
    std::unique_ptr<ByteSource> Open(const std::string& path) const;

    Workspace& workspace_;
    DialogMessageSink messages_;
    std::unique_ptr<PlaybackPump> pump_;
    QTimer* timer_ = nullptr;
    int deviceId_ = -1;
    bool listening_ = false;
    bool shutDown_ = false;
    // Set while a playback from a point opens the song; the cursor and the time played then
    // count from that sample.
    std::uint64_t fromSample_ = 0;
    double offsetSamples_ = 0;
};

}  // namespace voxmelo
