#pragma once

#include <cmath>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "barred_song.h"

namespace voxmelo::testing {

// A sung song's notes as the precise analysis gives them: it hears a sung note a little after it
// starts and parts touching notes.
inline std::vector<precise::NoteAsSung> AsTranscribed(const BarredSong& song) {
    std::vector<precise::NoteAsSung> notes;
    for (const auto& note : song.sung) {
        notes.push_back({note.onset + 0.015, note.duration - 0.04,
                         440.0 * std::exp2((note.semitone - 69.0) / 12.0), note.semitone});
    }
    return notes;
}

}  // namespace voxmelo::testing
