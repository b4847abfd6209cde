#pragma once

// The dialogs' own texts, in UTF-8, written in English (res/catalogue.h).
namespace voxmelo::strings {

inline constexpr const char* kProgramName = "Voxmelo";
inline constexpr const char* kMainDialogCaption = "Zizu zeda varar";
inline constexpr const char* kAboutCaption = "About Voxmelo";
inline constexpr const char* kAboutVersion = "Voxmelo Version 1.0";
inline constexpr const char* kAboutNote = "Sung melodies into music data";

// IDS_ABOUTBOX: the about item of the window menu.
inline constexpr const char* kAboutMenuItem = "&About Voxmelo...";
inline constexpr const char* kWindowMenuClose = "&Close";

inline constexpr const char* kFileMenu = "&File";
inline constexpr const char* kExitItem = "&Exit";

// The merge tool's file dialogs.
inline constexpr const char* kOpenCaption = "Open";
inline constexpr const char* kSaveAsCaption = "Save As";
inline constexpr const char* kMergeInput1Filter = "First WAVE file to merge (*.wav)";
inline constexpr const char* kMergeInput2Filter = "Second WAVE file to merge (*.wav)";
inline constexpr const char* kMergeOutputFilter = "Merged WAVE file (*.wav)";

// The standard box for a work file that could not be opened, read or written: the file, then
// the cause.
inline constexpr const char* kFileErrorFormat = "%1\n\nThe file could not be used: %2.";
// The same box for a song that is not there; %1: the song, %2: the cause.
inline constexpr const char* kSongMissing =
    "%1\n\nThe file could not be used: %2.\n\nThere is no song yet: import one with File > Import "
    "a song… (or drop a recording on the window)";

}  // namespace voxmelo::strings
