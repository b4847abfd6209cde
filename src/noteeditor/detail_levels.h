#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace voxmelo {

// The lowest and highest of a series of values over runs of 4^level consecutive slots, for
// every level, so that a view of any zoom reads about one run per pixel and never walks the
// whole series. A slot without a value (an unvoiced frame) counts in no run.
class DetailLevels {
  public:
    struct Range {
        float low = std::numeric_limits<float>::infinity();
        float high = -std::numeric_limits<float>::infinity();
        bool empty() const { return low > high; }
        void Add(const Range& other) {
            low = low < other.low ? low : other.low;
            high = high > other.high ? high : other.high;
        }
    };

    DetailLevels() = default;
    // values[i] is slot i's value; absent marks a slot without one.
    DetailLevels(const std::vector<float>& values, float absent);

    std::size_t slotCount() const { return levels_.empty() ? 0 : levels_[0].size(); }
    std::size_t levels() const { return levels_.size(); }
    // The slots one run of this level covers.
    static std::size_t RunLength(std::size_t level) { return std::size_t(1) << (2 * level); }
    // The coarsest level whose runs are no longer than `slots`: a pixel that covers `slots`
    // slots reads at most six runs of it.
    std::size_t LevelFor(double slots) const;
    // The range of slots [first, end), read from runs of `level`: the edges are rounded out to
    // whole runs.
    Range Over(std::size_t first, std::size_t end, std::size_t level) const;

  private:
    std::vector<std::vector<Range>> levels_;
};

}  // namespace voxmelo
