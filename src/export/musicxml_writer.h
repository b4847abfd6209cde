#pragma once

#include <string>

#include "export/export_source.h"

namespace voxmelo {

// The score as a MusicXML 4.0 partwise document: one part "Voice", divisions of a sixteenth,
// the estimated key (key_estimate.h) with every pitch spelled in it, the meter (12 steps a bar
// as 3/4, 16 as 4/4), one tempo mark (the median of the bars' tempos) at the start, the pickup
// as an implicit measure 0 and every bar of the rhythm, notes split into values a score shows
// (score_layout.h) and tied.
std::string MusicXmlDocument(const ExportSource& source);

}  // namespace voxmelo
