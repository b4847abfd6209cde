#include "playback/qt/playback_pump.h"

#include <QCoreApplication>
#include <QEvent>

namespace voxmelo {

namespace {

// A buffer-done notice on its way through the event queue.
class WaveOutDoneEvent final : public QEvent {
  public:
    WaveOutDoneEvent(WaveOutHandle device, WaveHeader* header)
        : QEvent(Type()), device_(device), header_(header) {}

    // Registered once per process.
    static QEvent::Type Type() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    WaveOutHandle device() const { return device_; }
    WaveHeader* header() const { return header_; }

  private:
    WaveOutHandle device_;
    WaveHeader* header_;
};

}  // namespace

PlaybackPump::PlaybackPump(WaveOutDevice& device, MessageSink& messages, WaveFileOpener opener,
                           QObject* parent)
    : QObject(parent), commands_(device, messages, *this, std::move(opener)) {}

void PlaybackPump::PostWaveOutDone(WaveOutHandle device, WaveHeader* header) {
    // Notices still queued when the pump goes are dropped with it.
    QCoreApplication::postEvent(this, new WaveOutDoneEvent(device, header));
}

bool PlaybackPump::event(QEvent* event) {
    if (event->type() != WaveOutDoneEvent::Type()) {
        return QObject::event(event);
    }
    const auto* done = static_cast<const WaveOutDoneEvent*>(event);
    commands_.OnWaveOutDone(done->device(), done->header());
    emit BufferDone();
    return true;
}

}  // namespace voxmelo
