/*
 * Measures the device's round trip: a short click schedule is played and each click's onset is
 * found in what the input reads back. ClickOrigin, sampled block by block, places click frame 0
 * among the heard frames by the reported latencies. ClickOnset then searches a window around each
 * expected beat, and the median of the delays found is the part the reported latencies leave out.
 */
#include "recording/round_trip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "recording/click_origin.h"
#include "recording/click_schedule.h"
#include "workfiles/file_error.h"

namespace voxmelo::recording {

namespace {

// Clicks half a second apart: a round trip longer than that would be taken for the next one.
constexpr RecordingPlan kClicks{.tempo = 120, .beatsPerBar = 4, .countInBars = 0, .bars = 2};
// How far from the reported latencies a click is looked for.
constexpr double kEarliest = -0.05;
// The window runs from 0.05 s before to 0.4 s after each expected click, 0.45 s in all, which is
// shorter than the 0.5 s between clicks, so no two windows overlap.
constexpr double kLatest = 0.4;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this picks the upper middle value: with four delays, the third smallest.
    // The vector must not be empty.
    return values[values.size() / 2];
}

}  // namespace

std::int64_t ClickOnset(std::span<const float> samples, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, std::int64_t(samples.size()));
    float loudest = 0;
    for (std::int64_t i = from; i < to; ++i) {
        loudest = std::max(loudest, std::fabs(samples[std::size_t(i)]));
    }
    // 0.01 is -40 dBFS, so a window that never reaches it is taken to hold no click.
    if (loudest < 0.01f) {
        return -1;
    }
    for (std::int64_t i = from; i < to; ++i) {
        // Example: with a peak of 0.6, the onset is the first sample of 0.2 or more, which catches
        // the click's rise rather than its peak.
        if (std::fabs(samples[std::size_t(i)]) >= loudest / 3) {
            return i;
        }
    }
    return -1;
}

RoundTrip MeasureRoundTrip(SoundDuplex& device, const std::atomic<bool>& stop) {
    const int rate = device.rate();
    const ClickSchedule clicks(kClicks, rate);
    // At 48000 Hz a block is 480 frames, and 4800 click frames (0.1 s) are queued before the first
    // read so the output does not run dry.
    const auto block = std::size_t(rate / 100);
    std::vector<float> output(std::size_t(0.1 * rate));
    clicks.Render(0, output);
    device.Write(output);
    auto written = std::int64_t(output.size());
    ClickOrigin origin;
    std::vector<float> heard;
    std::vector<float> input(block);
    while (!stop.load()) {
        device.Read(input);
        heard.insert(heard.end(), input.begin(), input.end());
        if (!origin.ready()) {
            origin.Sample(std::int64_t(heard.size()), written, device.InputLatency(),
                          device.OutputLatency(), rate);
        } else if (double(heard.size()) >
                   origin.Frames() + double(clicks.EndFrame()) + kLatest * rate) {
            break;
        }
        output.resize(block);
        clicks.Render(written, output);
        device.Write(output);
        written += std::int64_t(block);
    }
    RoundTrip trip;
    if (!origin.ready()) {
        throw InputError("", "the measurement was stopped");
    }
    trip.reported = origin.ReportedSeconds();
    std::vector<double> delays;
    for (int beat = 0; beat < kClicks.bars * kClicks.beatsPerBar; ++beat) {
        ++trip.played;
        const double expected = origin.Frames() + double(clicks.BeatFrame(beat));
        const std::int64_t onset = ClickOnset(heard, std::llround(expected + kEarliest * rate),
                                              std::llround(expected + kLatest * rate));
        if (onset >= 0) {
            delays.push_back((double(onset) - expected) / rate);
        }
    }
    trip.heard = int(delays.size());
    // Eight clicks are played, so fewer than four heard throws here, which also keeps Median from
    // being given an empty vector.
    if (trip.heard * 2 < trip.played) {
        throw InputError("", "heard " + std::to_string(trip.heard) + " of the " +
                                 std::to_string(trip.played) +
                                 " clicks back: the input must hear the output (a loopback, or a "
                                 "microphone near the speaker)");
    }
    trip.unreported = Median(delays);
    trip.seconds = trip.reported + trip.unreported;
    return trip;
}

}  // namespace voxmelo::recording
