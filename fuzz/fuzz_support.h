#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// Where a file's samples lie, worked out the slow way: the chunks walked one by one for the
// first "data" after "fmt ", else the first "data" tag in the first 65,536 bytes.
struct NaiveSamples {
    std::uint64_t offset = 0;
    std::uint32_t declared = 0;
    std::uint64_t bytes = 0;
};
inline std::optional<NaiveSamples> FindSamplesSlowly(std::span<const std::uint8_t> file) {
    const auto at = [&](std::uint64_t i) -> std::uint8_t { return i < file.size() ? file[i] : 0; };
    const auto tagAt = [&](std::uint64_t i, const char* tag) {
        return i + 4 <= file.size() && std::memcmp(file.data() + i, tag, 4) == 0;
    };
    const auto le32 = [&](std::uint64_t i) {
        const std::uint8_t b[4] = {at(i), at(i + 1), at(i + 2), at(i + 3)};
        return ReadLe32(b);
    };
    const auto found = [&](std::uint64_t tag) {
        const std::uint64_t offset = tag + 8;
        const std::uint64_t held = file.size() > offset ? file.size() - offset : 0;
        return NaiveSamples{offset, le32(tag + 4), std::min<std::uint64_t>(le32(tag + 4), held)};
    };
    if (tagAt(0, "RIFF") && tagAt(8, "WAVE")) {
        bool format = false;
        std::uint64_t chunk = 12;
        for (int n = 0; n < 4096 && chunk + 8 <= file.size(); ++n) {
            if (tagAt(chunk, "fmt ")) {
                format = true;
            } else if (format && tagAt(chunk, "data")) {
                return found(chunk);
            }
            chunk += 8 + std::uint64_t{le32(chunk + 4)} + (le32(chunk + 4) & 1);
        }
    }
    for (std::uint64_t i = 0; i + 4 <= std::min<std::size_t>(file.size(), 65536); ++i) {
        if (tagAt(i, "data")) {
            return found(i);
        }
    }
    return std::nullopt;
}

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
