#pragma once

#include "export/export_writer.h"

namespace voxmelo {

// The writers the register holds, one per file of its own.
const ExportWriter& MidiWriter();
const ExportWriter& MusicXmlWriter();
const ExportWriter& MxlWriter();
const ExportWriter& NotesTableWriter();

}  // namespace voxmelo
