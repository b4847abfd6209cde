#pragma once

#include <cstdint>

#include "analysis/create_music.h"
#include "workfiles/work_paths.h"

namespace voxmelo::testing {

// A request for the song of the work folders at `paths` with taps, click and settings given in
// memory rather than read from the folder (RequestForWorkFolder reads them). Classic analysis,
// no capture, one thread per core unless the caller changes them.
inline CreationRequest RequestWithInputs(const WorkPaths& paths, std::uint32_t songDataOffset,
                                         const BeatTable& beats, const ClickSample& click,
                                         const CreationSettings& settings) {
    CreationRequest request;
    request.paths = paths;
    request.songPath = paths.songPath;
    request.songDataOffset = songDataOffset;
    request.beats = beats;
    request.click = click;
    request.settings = settings;
    return request;
}

}  // namespace voxmelo::testing
