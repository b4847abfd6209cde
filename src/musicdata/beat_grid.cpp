/*
 * Plans and runs the pitch analysis of the tapped bars. ComputeTapPositions turns tap milliseconds
 * into sample positions. PlanWindows divides the song into windows of windowSamples samples,
 * window t starting at sample t × W, and assigns each window to the bar whose taps enclose its
 * start. EstimateWindows measures every planned window in two passes on worker threads, filling
 * one estimate pair per plan entry. ChoosePass keeps the pass with the larger total clarity and
 * groups its notes by bar. The calls must run in this order, and the plan and estimates must stay
 * aligned by index.
 */
#include "musicdata/beat_grid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "workfiles/byte_source.h"

namespace voxmelo {

namespace {

constexpr double kSamplesPerMs = 44.1;
constexpr double kClickShiftPerUnit = 120.0;
constexpr std::int64_t kTapLeadMs = 100;

// Largest t with t * W <= limit, the product compared as a double as the window loop does.
// The result may be negative.
std::int64_t LastWindowStartingBy(double limit, int windowSamples) {
    constexpr double kFar = 4.0e15;  // keeps t * W exact in a double
    const double clamped = std::clamp(limit, -kFar, kFar);
    // The floor is only a first guess; the two loops correct any rounding in the division. For
    // example, limit 4410.0 with W = 2205 gives t = 2, since 2 × 2205 = 4410 is not above the
    // limit.
    std::int64_t t = static_cast<std::int64_t>(std::floor(clamped / windowSamples));
    while (static_cast<double>((t + 1) * windowSamples) <= clamped) {
        ++t;
    }
    while (static_cast<double>(t * windowSamples) > clamped) {
        --t;
    }
    return t;
}

void AddBar(std::vector<PlannedWindow>& plan, int bar, std::int64_t first, std::int64_t end) {
    // At most kMaxWindowsPerBar windows are kept per bar; the rest are skipped, and the next bar
    // still starts at end.
    const std::int64_t kept = std::min<std::int64_t>(end, first + kMaxWindowsPerBar);
    for (std::int64_t t = first; t < kept; ++t) {
        plan.push_back({t, bar});
    }
}

}  // namespace

// Each tap becomes its time minus a 100 ms lead, times 44.1 samples per millisecond, minus 120
// samples per timing unit; a tap at 1000 ms with timing 0 gives 900 × 44.1 = 39690.
std::vector<double> ComputeTapPositions(const BeatTable& beats, int clickTiming) {
    const double shift = clickTiming * kClickShiftPerUnit;
    std::vector<double> taps;
    for (int i = 0;; ++i) {
        const std::int64_t leadIn = std::int64_t{beats[i + 1]} - kTapLeadMs;
        taps.push_back(static_cast<double>(leadIn) * kSamplesPerMs - shift);
        // Stops at the table's last entry or before the first unused (zero) entry, so there is one
        // position per tap and at least one.
        if (i + 1 == kBeatEntries - 1 || beats[i + 2] == 0) {
            break;
        }
    }
    return taps;
}

std::vector<PlannedWindow> PlanWindows(const std::vector<double>& taps, int windowSamples) {
    std::vector<PlannedWindow> plan;
    const int lastBar = static_cast<int>(taps.size()) - 1;
    // With fewer than two taps there is no bar to plan.
    if (lastBar < 1) {
        return plan;
    }
    // Bar 0: the windows that start after the first tap and no later than the second.
    std::int64_t next = std::max<std::int64_t>(1, LastWindowStartingBy(taps[1], windowSamples) + 1);
    const std::int64_t firstOfBar0 =
        std::max<std::int64_t>(0, LastWindowStartingBy(taps[0], windowSamples) + 1);
    AddBar(plan, 0, firstOfBar0, next);

    // Middle bars get at least one window each.
    for (int bar = 1; bar < lastBar; ++bar) {
        // Taps closer together than one window still give the bar one window, pushing the
        // following bars on.
        const std::int64_t end =
            std::max(next + 1, LastWindowStartingBy(taps[bar + 1], windowSamples) + 1);
        AddBar(plan, bar, next, end);
        next = end;
    }

    // The last bar is as long as the one before it; its limit is truncated to an integer.
    constexpr double kIntegerRange = 4.0e15;
    // The last tap plus the gap before it, clamped and truncated so the window search sees an
    // integer.
    const double limit = std::trunc(std::clamp(taps[lastBar] + (taps[lastBar] - taps[lastBar - 1]),
                                               -kIntegerRange, kIntegerRange));
    const std::int64_t end = std::max(next + 1, LastWindowStartingBy(limit, windowSamples) + 1);
    AddBar(plan, lastBar, next, end);
    return plan;
}

std::vector<std::array<PitchEstimate, 2>> EstimateWindows(
    const ByteSource& song, std::uint64_t dataOffset, int windowSamples,
    const std::vector<PlannedWindow>& plan, int threads,
    const std::function<void(double)>& progress) {
    const PitchEstimator estimator(windowSamples);
    std::vector<std::array<PitchEstimate, 2>> estimates(plan.size());
    std::atomic<std::size_t> nextWindow{0};
    std::atomic<std::size_t> windowsDone{0};
    std::exception_ptr failure;
    std::mutex failureMutex;

    // Windows are handed out in batches, so that each thread streams the probe table once per
    // batch instead of once per window.
    constexpr std::size_t kBatch = 24;
    const auto work = [&] {
        // Each thread owns its buffers and reuses them for every batch it claims.
        std::vector<std::uint8_t> bytes(2 * std::size_t(windowSamples));
        std::vector<double> samples(kBatch * std::size_t(windowSamples));
        std::vector<const double*> sounding;
        std::vector<std::size_t> soundingIndex;
        std::vector<std::array<NoteLevels, 2>> levels(kBatch);
        try {
            // fetch_add hands each thread a disjoint batch; a thread stops once its claim starts
            // past the plan.
            for (std::size_t first; (first = nextWindow.fetch_add(kBatch)) < plan.size();) {
                const std::size_t end = std::min(plan.size(), first + kBatch);
                sounding.clear();
                soundingIndex.clear();
                for (std::size_t i = first; i < end; ++i) {
                    // Each sample is two bytes, so window t begins 2 × t × W bytes into the data.
                    const std::uint64_t firstByte =
                        dataOffset + 2 * static_cast<std::uint64_t>(plan[i].index) * windowSamples;
                    // Samples beyond the song's end are silence.
                    song.ReadZeroFilled(firstByte, bytes);
                    double* x = samples.data() + (i - first) * windowSamples;
                    bool silent = true;
                    for (int n = 0; n < windowSamples; ++n) {
                        // Samples are signed 16-bit little-endian.
                        const auto sample =
                            static_cast<std::int16_t>(bytes[2 * n] | bytes[2 * n + 1] << 8);
                        x[n] = sample;
                        silent = silent && sample == 0;
                    }
                    // Silence has every level 0: note 2, clarity 0, nothing to compute.
                    estimates[i] = {PitchEstimate{}, PitchEstimate{}};
                    if (!silent) {
                        sounding.push_back(x);
                        soundingIndex.push_back(i);
                    }
                }
                // Only windows with sound are measured; the others keep the empty estimate set
                // just above.
                estimator.MeasureBatch(sounding, std::span(levels).first(sounding.size()));
                for (std::size_t j = 0; j < sounding.size(); ++j) {
                    estimates[soundingIndex[j]] = {PickStrongestNote(levels[j][0]),
                                                   PickStrongestNote(levels[j][1])};
                }
                // This counter is read only for progress, so relaxed ordering is enough.
                windowsDone.fetch_add(end - first, std::memory_order_relaxed);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            // Moving the shared counter to the end makes every other thread stop at its next
            // claim; only the first exception is kept.
            nextWindow.store(plan.size());
        }
    };

    // hardware_concurrency may report 0, so at least one thread is used.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The thread count is clamped between 1 and the number of windows, so no thread starts with
    // nothing to claim.
    const std::size_t count = std::clamp<std::size_t>(threads > 0 ? std::size_t(threads) : cores, 1,
                                                      std::max<std::size_t>(1, plan.size()));
    // With one thread and no progress callback, the caller does the work itself.
    if (count == 1 && !progress) {
        work();
    } else {
        // The calling thread only reports progress, so that a front end can draw meanwhile.
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        // running is decremented under the mutex, so the wait's predicate cannot miss the last
        // worker.
        std::size_t running = count;
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back([&] {
                work();
                const std::lock_guard lock(doneMutex);
                --running;
                doneSignal.notify_all();
            });
        }
        std::unique_lock lock(doneMutex);
        // Wakes every 100 ms to report progress and releases the mutex around the callback, so
        // finishing workers are not held up. The jthreads are joined when the vector leaves scope,
        // before failure is read.
        while (!doneSignal.wait_for(lock, std::chrono::milliseconds(100),
                                    [&] { return running == 0; })) {
            if (progress) {
                lock.unlock();
                progress(double(windowsDone.load()) / double(plan.size()));
                lock.lock();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (progress) {
        progress(1.0);
    }
    return estimates;
}

BarAnalysis ChoosePass(const std::vector<PlannedWindow>& plan,
                       const std::vector<std::array<PitchEstimate, 2>>& estimates, int bars) {
    BarAnalysis analysis;
    std::array<std::int64_t, 2> totals{};
    for (const auto& estimate : estimates) {
        totals[0] += estimate[0].clarity;
        totals[1] += estimate[1].clarity;
    }
    // The totals are 32-bit sums; 95 bars of 128 windows cannot overflow them.
    analysis.passTotals = {static_cast<std::int32_t>(totals[0]),
                           static_cast<std::int32_t>(totals[1])};
    // A tie chooses pass 1.
    analysis.chosenPass = analysis.passTotals[0] > analysis.passTotals[1] ? 0 : 1;
    analysis.rows.resize(bars);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PitchEstimate& chosen = estimates[i][analysis.chosenPass];
        // Windows arrive in plan order, so each bar's row lists its windows in time order.
        analysis.rows[plan[i].bar].push_back({chosen.note, chosen.clarity});
    }
    return analysis;
}

}  // namespace voxmelo
