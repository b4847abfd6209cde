/*
 * Records a take by reading the input one 10 ms block at a time. Each block is appended to the
 * spool, measured and passed to the observer. While the plan asks for a click, one click block is
 * queued for each block read, which keeps the output a fixed lead ahead of the input. Until
 * ClickOrigin is ready it is sampled with the frames read and the click frames written. Once it is
 * ready, the bar starts are placed once, written to the spool's facts and reported to the
 * observer. Device and disk failures end the take with a reason, and the outcome counts only the
 * flushed frames.
 */
#include "recording/take_recorder.h"

#include <cmath>
#include <optional>
#include <vector>

#include "recording/click_origin.h"
#include "workfiles/file_error.h"

namespace voxmelo::recording {

namespace {

// Blocks of 10 ms: the meter and the live view move in these steps.
constexpr int kBlocksPerSecond = 100;
// The click queued ahead of the input, so that the output never runs dry.
constexpr double kOutputLead = 0.15;

}  // namespace

TakeOutcome RecordTake(SoundDuplex& device, const RecordingPlan& plan, double unreportedLatency,
                       TakeSpool& spool, TakeObserver& observer, const std::atomic<bool>& stop) {
    const int rate = device.rate();
    const ClickSchedule clicks(plan, rate);
    const auto block = std::size_t(rate / kBlocksPerSecond);
    // At 48000 Hz this is 96000 frames, so the spool is flushed once every 200 blocks.
    const auto spoolFrames = std::int64_t(kSpoolSeconds * rate);
    std::vector<float> input(block);
    std::vector<float> output;
    TakeOutcome outcome;
    outcome.facts.plan = plan;
    TakeProgress progress;
    std::int64_t written = 0;  // click frames queued
    std::int64_t unflushed = 0;
    ClickOrigin origin;
    // The take's frame where the click's first frame is heard, once the latencies are known.
    std::optional<std::int64_t> clickZero;

    const auto placeBars = [&] {
        // The unreported latency is added to the origin in frames. For example, 0.02 s at 48000 Hz
        // moves every bar start 960 frames later; the bar starts are then stored in seconds from
        // the take's first sample.
        clickZero = std::llround(origin.Frames() + unreportedLatency * rate);
        for (std::int64_t frame : clicks.SongBarFrames()) {
            outcome.facts.barStarts.push_back(double(*clickZero + frame) / rate);
        }
        spool.WriteFacts(outcome.facts);
        observer.OnBarStarts(outcome.facts);
    };
    const auto flush = [&] {
        spool.Flush();
        unflushed = 0;
    };
    const auto queueClick = [&](std::size_t frames) {
        output.resize(frames);
        clicks.Render(written, output);
        device.Write(output);
        written += std::int64_t(frames);
    };
    try {
        if (plan.click) {
            // The lead is queued once before the first read. After that, each block read is
            // matched by one block written, so the lead stays the same.
            queueClick(std::size_t(kOutputLead * rate));
        }
        while (true) {
            device.Read(input);
            spool.Append(input);
            progress.frames += std::int64_t(block);
            unflushed += std::int64_t(block);
            if (!clickZero) {
                origin.Sample(progress.frames, written, device.InputLatency(),
                              plan.click ? device.OutputLatency() : 0.0, rate);
                if (origin.ready()) {
                    placeBars();
                }
            }
            progress.seconds = double(progress.frames) / rate;
            progress.bar = clickZero ? clicks.BarAt(progress.frames - *clickZero) : 0;
            progress.level = LevelOf(input);
            observer.OnBlock(input, progress);
            if (unflushed >= spoolFrames) {
                flush();
            }
            // The end frame is reached only once clickZero is known, so a take whose origin never
            // becomes ready runs until it is stopped.
            if (clickZero && progress.frames >= *clickZero + clicks.EndFrame()) {
                outcome.end = TakeEnd::kCompleted;
                break;
            }
            // Stop is checked after the end test, so a block that completes the last bar ends the
            // take as completed even when stop is set at the same time.
            if (stop.load()) {
                outcome.end = TakeEnd::kStopped;
                break;
            }
            if (plan.click) {
                queueClick(block);
            }
        }
        flush();
    } catch (const DeviceFailure& failure) {
        outcome.end = TakeEnd::kDeviceLost;
        outcome.reason = failure.what();
        // Pending samples are still flushed after the device fails, so what was read before the
        // failure is kept. A disk error during this flush is added to the device's reason.
        try {
            flush();
        } catch (const FileError& error) {
            outcome.reason += "; " + std::string(error.what());
        }
    } catch (const FileError& error) {
        // No further flush is tried after a disk error. Samples appended since the last successful
        // flush are not counted in the outcome.
        outcome.end = TakeEnd::kDiskFailed;
        outcome.reason = error.what();
    }
    // Only flushed frames are counted, so the outcome matches what the spool file's header states.
    outcome.frames = spool.flushedFrames();
    outcome.seconds = double(outcome.frames) / rate;
    return outcome;
}

}  // namespace voxmelo::recording
