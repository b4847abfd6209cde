#pragma once

#include <span>
#include <vector>

typedef struct soxr* soxr_t;

namespace voxmelo {

// Converts mono float samples from one rate to another with a high-quality (very high
// precision, linear phase) filter; the filter's delay is taken out, so that output sample n
// is at time n / outputRate.
class SongResampler {
  public:
    SongResampler(double inputRate, double outputRate);
    ~SongResampler();
    SongResampler(const SongResampler&) = delete;
    SongResampler& operator=(const SongResampler&) = delete;

    // Appends the output for more input (an empty span at the end flushes the filter).
    void Process(std::span<const float> input, std::vector<float>& output);

  private:
    soxr_t soxr_ = nullptr;
    double ratio_;
    std::vector<float> buffer_;
};

}  // namespace voxmelo
