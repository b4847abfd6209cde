/*
 * Hands out zero-filled calloc blocks and records each in a set, so Free releases only blocks this
 * heap gave out, ignoring null and unknown pointers, and the destructor frees whatever is still
 * recorded.
 */
#include "playback/wave_heap.h"

#include <cstdlib>
#include <new>

namespace voxmelo {

WaveHeap::~WaveHeap() {
    for (void* block : blocks_) {
        std::free(block);
    }
}

void* WaveHeap::Allocate(std::size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr) {
        return nullptr;
    }
    try {
        blocks_.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void WaveHeap::Free(void* block) {
    if (blocks_.erase(block) != 0) {
        std::free(block);
    }
}

}  // namespace voxmelo
