#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "recording/click_schedule.h"
#include "recording/take_level.h"
#include "recording/take_spool.h"

namespace voxmelo::recording {

// The sound device a take is recorded with: the input the singer sings into and the output
// the click plays on, at one rate and on one clock. Tests give their own.
class SoundDuplex {
  public:
    virtual ~SoundDuplex() = default;
    virtual int rate() const = 0;
    // Fills out with the next input samples, waiting for them. Throws DeviceFailure.
    virtual void Read(std::span<float> out) = 0;
    // Queues samples on the output, waiting while its buffer is full. Throws DeviceFailure.
    virtual void Write(std::span<const float> samples) = 0;
    // What the sound server reports now (seconds): from a sound at the input to its Read, and
    // from the next Write to its sound at the output.
    virtual double InputLatency() = 0;
    virtual double OutputLatency() = 0;
};

// The sound device failed or went away; the message says which and why.
class DeviceFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the recording stands, after each block.
struct TakeProgress {
    std::int64_t frames = 0;  // recorded so far
    double seconds = 0;
    int bar = 0;  // the song's bar the click is in (1 the first), 0 or less in the count-in
    TakeLevel level;
};

class TakeObserver {
  public:
    virtual ~TakeObserver() = default;
    // Once the click has started: where the song's bars lie in the take.
    virtual void OnBarStarts(const TakeFacts&) {}
    // Each block as it is recorded.
    virtual void OnBlock(std::span<const float> samples, const TakeProgress& progress) = 0;
};

enum class TakeEnd {
    kCompleted,   // every bar was recorded
    kStopped,     // stopped by the singer
    kDeviceLost,  // the input or output failed: what came before is kept
    kDiskFailed,  // the spool could not be written: what was flushed before is kept
};

struct TakeOutcome {
    TakeEnd end = TakeEnd::kCompleted;
    std::string reason;       // why a device or the disk failed
    std::int64_t frames = 0;  // kept in the spool
    double seconds = 0;       // the same at the device's rate
    TakeFacts facts;
};

// How often the spool is put on the disk: what a crash can lose at most.
inline constexpr double kSpoolSeconds = 2.0;

// Records a take: reads the input block by block into the spool and the observer, plays the
// click (when the plan asks for it) in step with the input, and ends after the last bar, on
// stop, or when the device or the disk fails. The bar starts are the click's, moved by the
// latencies the server reports plus `unreportedLatency` (seconds: what a measured round trip
// found beyond them), so that they fall where the singer heard each click.
TakeOutcome RecordTake(SoundDuplex& device, const RecordingPlan& plan, double unreportedLatency,
                       TakeSpool& spool, TakeObserver& observer, const std::atomic<bool>& stop);

}  // namespace voxmelo::recording
