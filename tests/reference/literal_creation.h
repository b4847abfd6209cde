#pragma once

#include "analysis/create_music.h"

namespace voxmelo::testing {

// The creation computed the way the design reads literally: the song file opened, positioned,
// read and closed for every window of every pass, and cos and sin evaluated for every sample.
// The baseline that the fast creation is measured against; it writes the same files.
CreationResult CreateMusicDataLiterally(const CreationRequest& request);

}  // namespace voxmelo::testing
