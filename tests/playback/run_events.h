#pragma once

#include <QCoreApplication>

#include <chrono>

namespace voxmelo::testing {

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
