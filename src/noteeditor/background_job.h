#pragma once

#include <QMetaObject>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace voxmelo {

// One job at a time on a thread of its own, for an owner on the window's thread: a new start
// or the owner's end stops the one under way, and what a stopped job still posts is dropped.
class BackgroundJob {
  public:
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    BackgroundJob() = default;
    ~BackgroundJob() { Stop(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // job(StopFlag) runs on the new thread; it should give up once the flag is set.
    template <typename Job>
    void Start(Job job) {
        Stop();
        stop_ = std::make_shared<std::atomic<bool>>(false);
        thread_ = std::thread(std::move(job), stop_);
    }

    // Sets the flag and waits for the job to end.
    void Stop() {
        if (stop_) {
            *stop_ = true;
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        stop_.reset();
    }

    // Runs deliver(owner) on the owner's thread, unless the job was stopped by then.
    template <typename Owner, typename Deliver>
    static void Post(Owner* owner, const StopFlag& stop, Deliver deliver) {
        QMetaObject::invokeMethod(
            owner,
            [owner, stop, deliver = std::move(deliver)] {
                if (!*stop) {
                    deliver(owner);
                }
            },
            Qt::QueuedConnection);
    }

  private:
    StopFlag stop_;
    std::thread thread_;
};

}  // namespace voxmelo
