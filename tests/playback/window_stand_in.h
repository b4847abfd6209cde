#pragma once

#include <QCoreApplication>
#include <QObject>

#include <chrono>

#include "playback/playback_commands.h"
#include "playback/qt/wave_out_done_event.h"

namespace voxmelo::testing {

// Takes the buffer-done notices as the dialog's window procedure does.
class WindowStandIn final : public QObject {
  public:
    void Attach(PlaybackCommands& commands) { commands_ = &commands; }

  protected:
    bool event(QEvent* event) override {
        if (const WaveOutDoneEvent* done = WaveOutDoneEvent::From(event)) {
            commands_->OnWaveOutDone(done->device(), done->header());
            return true;
        }
        return QObject::event(event);
    }

  private:
    PlaybackCommands* commands_ = nullptr;
};

// Runs the event loop until `done()` holds; false when `limit` passed first.
template <typename Condition>
bool RunEventsUntil(Condition done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace voxmelo::testing
