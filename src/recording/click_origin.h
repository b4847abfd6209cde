#pragma once

#include <cstdint>
#include <vector>

namespace voxmelo::recording {

// Where the output's first frame is heard in the input (in input frames), as the sound
// server's latencies put it: at any moment, the frame written last less the output's latency
// is at the output, and lands in the input one input latency after what was read. The
// latencies a server reports while its streams start are unsure, so the median over a number
// of moments after the start is taken.
class ClickOrigin {
  public:
    // One moment: frames read and written so far, the latencies reported now (seconds).
    void Sample(std::int64_t read, std::int64_t written, double inputLatency, double outputLatency,
                int rate);
    bool ready() const;
    // The input frame where output frame 0 lies.
    double Frames() const;
    // The latencies the server reports, input and output together (seconds).
    double ReportedSeconds() const;

  private:
    int moments_ = 0;
    std::vector<double> origins_;
    std::vector<double> reported_;
};

}  // namespace voxmelo::recording
