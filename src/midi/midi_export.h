#pragma once

#include <functional>
#include <optional>
#include <string>

#include "workfiles/work_paths.h"

namespace voxmelo {

struct MidiExportResult {
    int bars = 0;   // song bars with a tempo
    int notes = 0;  // notes written
};

// Writes the song's precise transcription as a Standard MIDI File: every note at its own onset
// and length (not moved to a step) on the semitone the singer meant, over the tempo map of the
// bars where the creation placed them (PlacedBarStarts), so that the notes play where they are
// sung and the bar lines fall on the music data's bars. The file is replaced only when
// complete; "-", a pipe or a device is written directly (OutputFile). progress, when given,
// receives the share of the analysis done. Throws InputError or FileError naming the file at
// fault; nothing is written then.
// keyFifths and minor, when given, are written as the key signature.
MidiExportResult ExportMidiAsSung(const WorkPaths& paths, const std::string& outPath,
                                  const std::function<void(double)>& progress = {},
                                  std::optional<int> keyFifths = std::nullopt, bool minor = false);

}  // namespace voxmelo
