#pragma once

// Texts of the File menu's work-folder items and their messages, in UTF-8.
namespace voxmelo::strings {

inline constexpr const char* kImportSongItem = "Import a song...";
inline constexpr const char* kOpenWorkFolderItem = "Open work folder...";
inline constexpr const char* kRecentWorkFoldersMenu = "Recent work folders";
inline constexpr const char* kExportMidiItem = "Export MIDI...";

inline constexpr const char* kImportSongTitle = "Import a song";
inline constexpr const char* kRecordingFilter =
    "Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.mp2 *.m4a *.aac *.mp4 *.3gp *.aif *.aiff "
    "*.au *.caf *.wma *.ac3 *.webm *.mka *.WAV *.FLAC *.OGG *.MP3 *.M4A);;All files (*)";
inline constexpr const char* kOpenWorkFolderTitle = "Open work folder";
inline constexpr const char* kNewWorkFolderTitle = "Create a new work folder";
inline constexpr const char* kExportMidiTitle = "Export MIDI";
inline constexpr const char* kMidiFilter = "MIDI files (*.mid *.midi)";

// %1: the recording handed over at start-up, %2: the song it would replace.
inline constexpr const char* kImportRecordingQuestion =
    "Make %1 the song of this work folder?\n\n%2 is replaced; its rhythm and music data stay "
    "until you tap the new song and create.";
// %1: the recording, %2: the song file, %3: the folder of the rhythm and music data.
inline constexpr const char* kSongImported =
    "%1 is now the song (%2).\n\nThe rhythm and the music data in %3 still belong to the "
    "previous song: tap the bars of the new song and create the music data to replace them.";
// %1: the recording, %2: the song file; the folder held no rhythm or music data.
inline constexpr const char* kSongImportedFresh =
    "%1 is now the song (%2).\n\nNext: display its wave, listen to it and tap the bars, then "
    "create the music data.";
// %1: the notes, %2: the bars, %3: the MIDI file.
inline constexpr const char* kMidiExported = "%1 notes in %2 bars written to %3.";
// %1: the folder.
inline constexpr const char* kNotAWorkFolder =
    "%1 holds no work folder (mftemp976 and mftemp977).\n\nCreate a new, empty work folder "
    "there?";
inline constexpr const char* kWorkFolderGone =
    "%1 no longer exists, so it is gone from Recent work folders: open another with File > Open "
    "work folder...";

// %1: the folder that was looked for.
inline constexpr const char* kNoWorkFolderAtStart =
    "There is no work folder at %1.\n\nChoose a work folder, or create a new, empty one and "
    "import a song into it.";
inline constexpr const char* kOpenLastButton = "Open %1";
inline constexpr const char* kChooseButton = "Choose a work folder...";
inline constexpr const char* kCreateButton = "Create a new work folder...";
inline constexpr const char* kQuitButton = "Quit";

}  // namespace voxmelo::strings
