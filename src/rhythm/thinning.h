#pragma once

#include <optional>

#include "musicfiles/count_file.h"

namespace voxmelo {

// Keeps the first, third, fifth ... tap and clears the rest; entry 0 stays. Needs at least
// eight taps (entry 8 non-zero): otherwise nothing changes and nothing is returned. Returns
// the number of taps kept.
std::optional<int> ThinBeatTable(BeatTable& beats);

}  // namespace voxmelo
