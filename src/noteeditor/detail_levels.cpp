/*
 * Builds a pyramid of low/high ranges. Level 0 holds one range per slot, and each coarser level
 * merges groups of four from the one below until a single run covers everything. Reads pick a
 * level from the slots per pixel and merge the runs that overlap a slot range.
 */
#include "noteeditor/detail_levels.h"

#include <algorithm>

namespace voxmelo {

DetailLevels::DetailLevels(const std::vector<float>& values, float absent) {
    std::vector<Range> level(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != absent) {
            level[i] = {values[i], values[i]};
        }
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
        const std::vector<Range>& finer = levels_.back();
        // Rounded up: 10 slots give 3 runs, then 1. An empty series keeps level 0 alone.
        std::vector<Range> coarser((finer.size() + 3) / 4);
        for (std::size_t i = 0; i < finer.size(); ++i) {
            coarser[i / 4].Add(finer[i]);
        }
        levels_.push_back(std::move(coarser));
    }
}

std::size_t DetailLevels::LevelFor(double slots) const {
    std::size_t level = 0;
    // With 20 slots per pixel, runs of 4 and 16 pass and 64 does not, giving level 2.
    while (level + 1 < levels_.size() && double(RunLength(level + 1)) <= slots) {
        ++level;
    }
    return level;
}

DetailLevels::Range DetailLevels::Over(std::size_t first, std::size_t end,
                                       std::size_t level) const {
    Range range;
    if (levels_.empty() || first >= end) {
        return range;
    }
    level = std::min(level, levels_.size() - 1);
    const std::vector<Range>& runs = levels_[level];
    if (runs.empty()) {
        return range;
    }
    const std::size_t run = RunLength(level);
    const std::size_t last = std::min((end - 1) / run, runs.size() - 1);
    for (std::size_t i = first / run; i <= last; ++i) {
        range.Add(runs[i]);
    }
    return range;
}

}  // namespace voxmelo
