#pragma once

// Texts of the File menu's exports and their messages, in UTF-8.
namespace voxmelo::strings {

inline constexpr const char* kExportScoreItem = "Export score...";
inline constexpr const char* kExportScoreTitle = "Export score";
inline constexpr const char* kScoreFilter =
    "MusicXML scores (*.musicxml *.mxl);;Compressed MusicXML (*.mxl)";
// %1: the notes, %2: the bars, %3: the score file.
inline constexpr const char* kScoreExported = "%1 notes in %2 bars written to %3.";
// Added to the message of an export while the note editor holds edits not saved.
inline constexpr const char* kExportedUnsavedEdits =
    "The notes are written as shown, with the edits not saved yet.";

}  // namespace voxmelo::strings
