#pragma once

#include <string>
#include <vector>

#include "export/export_writer.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

struct ExportResult {
    int bars = 0;         // bars of the rhythm written
    int notes = 0;        // notes of those bars
    int pickupNotes = 0;  // notes sung before the first bar
};

// Writes source with writer to outPath, replaced only when complete ("-", a pipe or a device
// written directly: OutputFile), never over one of `kept` (the work files). Throws FileError
// naming the output when it cannot be written, InputError when the writer cannot hold the
// source (a bar too long for a MIDI tempo); nothing is written then.
ExportResult WriteExport(const ExportSource& source, const ExportWriter& writer,
                         const ExportOptions& options, const std::string& outPath,
                         const std::vector<std::string>& kept);

// The music data of the work folders as the files hold it (MusicDataFiles), every bar of the
// rhythm, the singing before the first bar as its pickup, titled by the folder's name.
// Throws InputError or FileError naming the file at fault, as loading the music data does.
ExportSource LoadExportSource(const WorkPaths& paths);

// LoadExportSource written by WriteExport, never over a work file; a bar the writer cannot hold
// is reported as count.bin's.
ExportResult ExportWorkFolder(const WorkPaths& paths, const ExportWriter& writer,
                              const ExportOptions& options, const std::string& outPath);

}  // namespace voxmelo
