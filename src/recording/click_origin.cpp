/*
 * Gathers latency readings while the streams start and reduces them to medians. Sample ignores its
 * first kSkipped calls and keeps the next kTaken readings. Once ready, it ignores all further
 * calls, and Frames and ReportedSeconds return the medians.
 */
#include "recording/click_origin.h"

#include <algorithm>

namespace voxmelo::recording {

namespace {

// Moments skipped while the streams start, and moments taken after.
constexpr int kSkipped = 10;
constexpr int kTaken = 40;

double Median(std::vector<double> values) {
    // The vector is taken by value, so nth_element reorders a copy. For an even count such as 40,
    // this returns index 20, the upper of the two middle values.
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

}  // namespace

void ClickOrigin::Sample(std::int64_t read, std::int64_t written, double inputLatency,
                         double outputLatency, int rate) {
    if (ready() || ++moments_ <= kSkipped) {
        return;
    }
    // Example at rate 48000: read 4800 with latencies 0.02 + 0.03 gives 4800 + 2400, and with 6000
    // written the origin is 1200.
    origins_.push_back(double(read) + (inputLatency + outputLatency) * rate - double(written));
    reported_.push_back(inputLatency + outputLatency);
}

bool ClickOrigin::ready() const {
    return int(origins_.size()) >= kTaken;
}

double ClickOrigin::Frames() const {
    return Median(origins_);
}

double ClickOrigin::ReportedSeconds() const {
    return Median(reported_);
}

}  // namespace voxmelo::recording
