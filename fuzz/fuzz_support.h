#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "workfiles/byte_sink.h"
#include "workfiles/little_endian.h"

// A broken promise of the code under test: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace voxmelo::fuzz {

// Takes fixed fields off the front of a fuzz input; what a short input lacks reads as zero.
class InputReader {
  public:
    explicit InputReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::span<const std::uint8_t> Take(std::size_t count) {
        const auto taken = data_.first(std::min(count, data_.size()));
        data_ = data_.subspan(taken.size());
        return taken;
    }
    std::uint8_t Byte() {
        const auto taken = Take(1);
        return taken.empty() ? 0 : taken[0];
    }
    std::uint32_t Le32() {
        std::uint8_t bytes[4] = {};
        const auto taken = Take(4);
        std::copy(taken.begin(), taken.end(), bytes);
        return ReadLe32(bytes);
    }
    std::span<const std::uint8_t> Rest() { return Take(data_.size()); }

  private:
    std::span<const std::uint8_t> data_;
};

// Thrown by CappedSink once the output passes its cap: the rest would only repeat the same
// loop over more bytes.
struct OutputCapReached {};

// Keeps what is written, up to a cap.
class CappedSink final : public ByteSink {
  public:
    explicit CappedSink(std::size_t cap) : cap_(cap) {}
    void Write(std::span<const std::uint8_t> bytes) override {
        if (bytes_.size() + bytes.size() > cap_) {
            throw OutputCapReached{};
        }
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::size_t cap_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace voxmelo::fuzz
