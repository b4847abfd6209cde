#pragma once

#include <cstdint>
#include <span>

namespace voxmelo {

// Float samples (-1 to 1) to 16-bit integers with triangular dither of one step either way, so
// that the rounding error is noise independent of the signal rather than distortion. The
// noise comes from a fixed seed: the same song converts to the same bytes.
class TpdfDither {
  public:
    // Without dither, samples that are already 16-bit values convert exactly.
    explicit TpdfDither(bool enabled) : enabled_(enabled) {}

    void Convert(std::span<const float> input, std::span<std::int16_t> output);

  private:
    double Uniform();

    bool enabled_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace voxmelo
