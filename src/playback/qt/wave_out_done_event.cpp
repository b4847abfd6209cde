/*
 * Registers the notice's event type once and posts each buffer-done notice to the target. Notices
 * are dropped once the target is gone.
 */
#include "playback/qt/wave_out_done_event.h"

#include <QCoreApplication>

namespace voxmelo {

QEvent::Type WaveOutDoneEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QtWaveOutWindow::PostWaveOutDone(WaveOutHandle device, WaveHeader* header) {
    if (target_) {
        QCoreApplication::postEvent(target_, new WaveOutDoneEvent(device, header));
    }
}

}  // namespace voxmelo
