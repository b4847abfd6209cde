#include "workfiles/stereo_frames.h"

#include <cassert>
#include <cstring>

namespace voxmelo {

void InterleaveStereo(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                      std::span<std::uint8_t> out) {
    assert(left.size() == right.size() && out.size() == 2 * left.size());
    const std::size_t frames = left.size() / 2;
    // Whole samples moved as 16-bit units, which the compiler turns into vector shuffles.
    for (std::size_t f = 0; f < frames; ++f) {
        std::uint16_t l;
        std::uint16_t r;
        std::memcpy(&l, left.data() + 2 * f, 2);
        std::memcpy(&r, right.data() + 2 * f, 2);
        std::memcpy(out.data() + 4 * f, &l, 2);
        std::memcpy(out.data() + 4 * f + 2, &r, 2);
    }
}

}  // namespace voxmelo
