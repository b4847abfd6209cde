/*
 * Splits a job of `total` items into index ranges and runs them on a pool of threads sized from
 * the cores this process may use. Workers claim batches from one shared atomic counter until it
 * passes `total`, so faster threads simply take more batches. The first exception is kept under a
 * mutex, and the counter is pushed to the end so no further batches are handed out. The calling
 * thread waits on a condition variable, reporting progress about every 100 ms, then rethrows any
 * failure before the final progress of 1.
 */
#include "analysis/parallel_batches.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace voxmelo {

int AvailableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunInBatches(std::size_t total, std::size_t batch, int threads,
                  const std::function<void(std::size_t first, std::size_t end)>& work,
                  const std::function<void(double)>& progress) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto run = [&] {
        try {
            // Each fetch_add claims the range [first, first + batch). For example, with total 10
            // and batch 4, the claims return 0, 4 and 8, and the next one returns 12, which ends
            // the loop; the last range is cut to 8..10 by the min below.
            for (std::size_t first; (first = next.fetch_add(batch)) < total;) {
                const std::size_t end = std::min(total, first + batch);
                work(first, end);
                done.fetch_add(end - first, std::memory_order_relaxed);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            // Every later fetch_add now returns at least total, so the other threads stop after
            // the batch they are running.
            next.store(total);
        }
    };

    const auto cores = static_cast<std::size_t>(AvailableCores());
    // The thread count stays between 1 and total, so no thread is started without an item. For
    // example, threads 0 on 8 cores with total 3 gives 3 threads.
    const std::size_t count = std::clamp<std::size_t>(threads > 0 ? std::size_t(threads) : cores, 1,
                                                      std::max<std::size_t>(1, total));
    if (count == 1 && !progress) {
        run();
    } else {
        // The calling thread only reports progress, so that a front end can draw meanwhile.
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        std::size_t running = count;
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back([&] {
                run();
                const std::lock_guard lock(doneMutex);
                --running;
                doneSignal.notify_all();
            });
        }
        std::unique_lock lock(doneMutex);
        // This returns true once the last worker has decremented running; each 100 ms timeout
        // instead reports progress. The lock is released around the callback so that finishing
        // workers are not held up by it.
        while (!doneSignal.wait_for(lock, std::chrono::milliseconds(100),
                                    [&] { return running == 0; })) {
            if (progress) {
                lock.unlock();
                progress(double(done.load()) / double(total));
                lock.lock();
            }
        }
    }
    // Once the else branch's workers vector has gone out of scope, every thread has been joined,
    // so the shared failure is read here without the lock.
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (progress) {
        progress(1.0);
    }
}

}  // namespace voxmelo
