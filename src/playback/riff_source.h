#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace voxmelo {

// The bytes that the RIFF walker reads: a file, or memory in tests and fuzz targets.
class RiffSource {
  public:
    virtual ~RiffSource() = default;

    // Copies up to out.size() bytes from `offset` on and returns how many were copied: fewer
    // at the end of the data, none past it or when reading fails.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    // Releases the bytes. Returns 0, or a non-zero error code when that failed. Called once.
    virtual int Close() = 0;
};

// Opens `path` for reading. On failure returns null and sets `error` to a non-zero code.
using RiffOpener = std::function<std::unique_ptr<RiffSource>(const std::string& path, int& error)>;

// Opens a file with the system's file calls: the opener that OpenWaveFile uses unless another
// is set with SetWaveFileOpener.
std::unique_ptr<RiffSource> OpenRiffFile(const std::string& path, int& error);

class MemoryRiffSource final : public RiffSource {
  public:
    explicit MemoryRiffSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    int Close() override { return 0; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace voxmelo
