#pragma once

#include <QEvent>
#include <QPointer>

#include "playback/wave_out_device.h"

namespace voxmelo {

// The device's buffer-done notice as it reaches the UI thread: a posted event for the object
// that stands for the main window. Its handler passes device() and header() to
// PlaybackCommands::OnWaveOutDone before the event's normal dispatch.
class WaveOutDoneEvent final : public QEvent {
  public:
    WaveOutDoneEvent(WaveOutHandle device, WaveHeader* header)
        : QEvent(EventType()), device_(device), header_(header) {}

    // The event type, registered once per process.
    static QEvent::Type EventType();

    // The notice carried by `event`, or null when it is another event.
    static const WaveOutDoneEvent* From(const QEvent* event) {
        return event->type() == EventType() ? static_cast<const WaveOutDoneEvent*>(event) : nullptr;
    }

    WaveOutHandle device() const { return device_; }
    WaveHeader* header() const { return header_; }

  private:
    WaveOutHandle device_;
    WaveHeader* header_;
};

// A WaveOutWindow that posts each notice as a WaveOutDoneEvent to `target`. Notices for a
// target that no longer exists are dropped.
class QtWaveOutWindow final : public WaveOutWindow {
  public:
    explicit QtWaveOutWindow(QObject* target) : target_(target) {}
    void PostWaveOutDone(WaveOutHandle device, WaveHeader* header) override;

  private:
    QPointer<QObject> target_;
};

}  // namespace voxmelo
