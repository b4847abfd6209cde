#pragma once

#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "export/export_source.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// The notes sung in the bar before the first, on the steps of a bar as long as the first:
// each note that starts before the first bar's first step, rounded to steps and cut at the
// first bar, except a note that starts less than a beat early and goes on into the first bar
// (that bar's first note, come in early); the pickup begins at the beat of its first note.
// Nothing when none is sung there.
void AddPickup(ExportSource& source, const std::vector<precise::NoteAsSung>& sung);

// The same from the song of the work folders, transcribed by the precise analysis. A song that
// cannot be read or is refused leaves the score without a pickup, as the music data holds all
// the rest.
void AddSungPickup(ExportSource& source, const WorkPaths& paths);

}  // namespace voxmelo
