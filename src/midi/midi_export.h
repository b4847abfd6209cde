#pragma once

#include <functional>
#include <string>

#include "workfiles/work_paths.h"

namespace voxmelo {

struct MidiExportResult {
    int bars = 0;   // song bars with a tempo
    int notes = 0;  // notes written
};

// Writes the current music data as a Standard MIDI File (format 1, 480 ticks per quarter): a
// conductor track with the song's name, the time signature (3/4 for 12 steps per bar, 4/4 for
// 16) and a tempo at every bar, so that every bar line falls where the creation placed the bar
// (PlacedBarStarts), and a voice track with the notes of
// voice1.bin in the octaves of voice2.bin at their steps. The file is replaced only when
// complete; "-", a pipe or a device is written directly (OutputFile). Throws InputError or
// FileError naming the file at fault (voice1.bin made for another rhythm than count.bin's, an
// output that is a work file); nothing is written then.
MidiExportResult ExportMidi(const WorkPaths& paths, const std::string& outPath);

// The same tempo map with the notes as sung instead: the song's precise transcription, every
// note at its own onset and length (not moved to a step) on the semitone the singer meant.
// progress, when given, receives the share of the analysis done.
MidiExportResult ExportMidiAsSung(const WorkPaths& paths, const std::string& outPath,
                                  const std::function<void(double)>& progress = {});

}  // namespace voxmelo
