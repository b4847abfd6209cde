#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "midi/bar_tempo_map.h"

namespace voxmelo {

// A note in ticks.
struct TickNote {
    std::int64_t start = 0;
    std::int64_t end = 0;
    int key = 0;
};

struct SongMidiHeader {
    std::string title;             // the conductor track's name
    std::optional<int> keyFifths;  // a key signature, -7 to 7, when known
    bool minor = false;
};

// A format 1 file at 480 ticks per quarter: a conductor track with the title, the key
// signature, a time signature wherever a bar's beats change (a lead-in's short bar), the tempo
// of every bar; and a track "Voice" with the notes (offs before ons at one tick, so that a
// repeated key sounds again). The file ends with the last bar, or the last note past it.
std::vector<std::uint8_t> SongMidiFile(const BarTempoMap& map, const std::vector<TickNote>& notes,
                                       const SongMidiHeader& header);

}  // namespace voxmelo
