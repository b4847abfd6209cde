#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace voxmelo {

// Where a writer puts the bytes of one output file, in order.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

class MemoryByteSink final : public ByteSink {
  public:
    void Write(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace voxmelo
