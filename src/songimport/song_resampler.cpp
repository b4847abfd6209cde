/*
 * Wraps one soxr mono resampler: the constructor builds it for float samples at very high quality,
 * Process feeds it input and appends what it returns to output, and an empty span at the end
 * flushes the filter's tail.
 */
#include "songimport/song_resampler.h"

#include <soxr.h>

#include <stdexcept>
#include <string>

namespace voxmelo {

SongResampler::SongResampler(double inputRate, double outputRate) : ratio_(outputRate / inputRate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, nullptr);
    if (error != nullptr) {
        throw std::runtime_error(std::string("resampler: ") + error);
    }
}

SongResampler::~SongResampler() {
    soxr_delete(soxr_);
}

void SongResampler::Process(std::span<const float> input, std::vector<float>& output) {
    const bool flushing = input.empty();
    // There is room for the output of all the input plus slack: at 48 kHz to 44.1 kHz, 65536
    // frames give 60211 + 4096 = 64307 samples.
    buffer_.resize(static_cast<std::size_t>(input.size() * ratio_) + 4096);
    std::size_t used = 0;
    do {
        std::size_t inputDone = 0;
        std::size_t outputDone = 0;
        const soxr_error_t error =
            soxr_process(soxr_, flushing ? nullptr : input.data() + used, input.size() - used,
                         &inputDone, buffer_.data(), buffer_.size(), &outputDone);
        if (error != nullptr) {
            throw std::runtime_error(std::string("resampler: ") + error);
        }
        used += inputDone;
        output.insert(output.end(), buffer_.begin(),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(outputDone));
        // Flushing stops once the filter gives nothing more.
        if (flushing && outputDone == 0) {
            return;
        }
        // A full buffer may leave output pending, so the loop calls again even when all input has
        // been taken.
        if (!flushing && used == input.size() && outputDone < buffer_.size()) {
            return;
        }
    } while (true);
}

}  // namespace voxmelo
