#pragma once

#include <cstddef>
#include <unordered_set>

namespace voxmelo {

// The playback pool's allocator: zero-filled blocks that can be freed one by one and are all
// released when the heap is destroyed.
class WaveHeap {
  public:
    WaveHeap() = default;
    ~WaveHeap();
    WaveHeap(const WaveHeap&) = delete;
    WaveHeap& operator=(const WaveHeap&) = delete;

    // A zero-filled block of `bytes`, or null when memory is short.
    void* Allocate(std::size_t bytes);
    // Frees a block of this heap; null is ignored.
    void Free(void* block);

  private:
    std::unordered_set<void*> blocks_;
};

}  // namespace voxmelo
