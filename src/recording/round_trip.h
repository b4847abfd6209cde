#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "recording/take_recorder.h"

namespace voxmelo::recording {

// The time from a sample written to the output to its sound in what the input reads.
struct RoundTrip {
    double seconds = 0;
    double reported = 0;    // what the server's latencies account for (the queues included)
    double unreported = 0;  // the rest: the path outside the server (speaker, air, microphone)
    int heard = 0;          // clicks heard back, of `played`
    int played = 0;
};

// Where Voxmelo's settings keep the measured round trip: its whole, and the part beyond what
// the server reported, which a take adds to the latencies reported then (seconds).
inline constexpr const char* kRoundTripKey = "recording/roundTrip";
inline constexpr const char* kUnreportedLatencyKey = "recording/unreportedLatency";

// Where a click starts in samples: the first sample that reaches a third of the loudest one
// in [from, to), or -1 when nothing there is louder than -40 dBFS.
std::int64_t ClickOnset(std::span<const float> samples, std::int64_t from, std::int64_t to);

// Plays eight clicks and hears them back through a loopback (an open microphone, a monitor
// source): the round trip is the median of their delays. Throws DeviceFailure, or InputError
// when fewer than half of the clicks came back.
RoundTrip MeasureRoundTrip(SoundDuplex& device, const std::atomic<bool>& stop);

}  // namespace voxmelo::recording
