#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "noteeditor/bar_grid.h"
#include "noteeditor/note_view_geometry.h"
#include "noteeditor/song_layers.h"

namespace voxmelo {

// What the note view shows: the song's layers as far as they have loaded, the bars, the notes
// and the playback cursor.
struct NoteViewContent {
    bool hasSong = false;
    std::shared_ptr<const SongEnvelopeLayer> envelope;
    std::shared_ptr<const PitchCurveLayer> curve;
    std::optional<double> curveShare;  // of the pitch analysis done, while it runs
    QString failure;                   // why the pitch could not be read
    BarGrid grid;
    int writtenBars = 0;
    std::vector<double> barLines;  // sorted
    std::vector<double> proposed;
    std::optional<std::size_t> proposedSelected;
    std::vector<std::pair<double, double>> uncertain;  // stretches of the proposal in doubt
    std::vector<ViewNote> notes;
    std::size_t selectedFirst = 0;
    std::size_t selectedEnd = 0;
    std::optional<double> cursor;
};

}  // namespace voxmelo
