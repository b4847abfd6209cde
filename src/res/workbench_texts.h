/*
 * Holds the English texts of the window's workbench: the tap counter and hints, the bar counts
 * after a creation, the questions asked before taps or music data are dropped or thinned, the
 * next-step instructions, and the tips of the length and page fields. The code that shows each
 * text fills its %n placeholders. Several texts quote others word for word (menu items, labels,
 * folder names), so a change to one has to be carried into every text that names it.
 */
#pragma once

// Texts of the window's parts below the original dialog, in UTF-8.
namespace voxmelo::strings {

// kMusicReady quotes this label in quotation marks, so renaming it means changing that text too.
inline constexpr const char* kListenWithNotes = "Listen ... with notes";
inline constexpr const char* kTapCounter = "Taps: %1";
inline constexpr const char* kTapHint = "Space or a click taps a bar; Backspace takes one back";
inline constexpr const char* kBarsWritten = "%1 bars written";
// %1 of the %2 tapped bars: the last of an odd number gets no note text.
inline constexpr const char* kBarsOfTappedWritten = "%1 of %2 bars written";
// Follows kBarsOfTappedWritten.
inline constexpr const char* kLastBarWithoutNotes =
    "; the last bar has no notes: bars are written in pairs, tap one more bar";
inline constexpr const char* kTapsRemain = "%1 taps remain";
// The eight taps match ThinBeatTable, which refuses any table whose entry 8 is empty. "Delete
// rhythm" is also kThinCaption.
inline constexpr const char* kThinningNeedsEight =
    "Delete rhythm keeps every other tap and needs at least 8 taps; the rhythm has %1";
inline constexpr const char* kDiscardTapsQuestion =
    "%1 taps have not been used for a music data yet. Listen again and discard them?";
inline constexpr const char* kDiscardTapsCaption = "Listen to the song";
// %1: what would drop the work ("Close"), %2: the work at risk, one line each.
inline constexpr const char* kDropWorkQuestion = "%1 would lose:\n%2\n\nLose it and go on?";
// One line of %2 in kDropWorkQuestion. kCloseAction is the "Close" named in that text's comment,
// and the three actions after it read the same way.
inline constexpr const char* kUnusedTaps = "%1 taps not used for music data yet";
inline constexpr const char* kCloseAction = "Close";
inline constexpr const char* kExitAction = "Exit";
inline constexpr const char* kOpenFolderAction = "Open work folder";
inline constexpr const char* kImportAction = "Import a song";
inline constexpr const char* kUndoCreationItem = "Undo the last creation";
// Same words as kUndoCreationItem, and kThinQuestion names the menu item in these words too, so
// all three have to agree.
inline constexpr const char* kUndoAction = "Undo the last creation";
// The files listed here are the music data that a creation replaces; the text has to name the same
// files that are brought back.
inline constexpr const char* kCreationUndone =
    "The music data is back as it was before the last creation (count.bin, voice1.bin, "
    "voice2.bin, s_wave3.wav); undo again to bring the newer one back";
inline constexpr const char* kThinCaption = "Delete rhythm";
inline constexpr const char* kThinQuestion =
    "Keep every other tap and create again?\n\nThe music data it replaces is kept: File > "
    "Undo the last creation brings it back.";
inline constexpr const char* kNoSongYet =
    "No song yet: File > Import a song... (or drop a recording here)";
inline constexpr const char* kInstructions =
    "Display the song's wave, then listen to the song and tap the first beat of every bar with "
    "the Space bar (or a click); Backspace takes a tap back. After four taps, create the music "
    "data.";
// Before the first display, as the bars stand: tapped, or made into music data.
inline constexpr const char* kDisplayThenCreate =
    "Display the song's wave, then create the music data from the tapped bars.";
inline constexpr const char* kDisplayThenEdit =
    "Display the song's wave to hear and edit the music data, or to tap the bars again.";
// After a display: the next step, as the bars stand.
inline constexpr const char* kTapWhileListening =
    "Listen to the song and tap the first beat of every bar with the Space bar (or a click); "
    "Backspace takes a tap back. After four taps, create the music data.";
// Both this text and kMusicReady quote Bars > Tap the bars (T), as kRoundNeedsFourTaps does, so
// renaming the item or its shortcut changes all three.
inline constexpr const char* kBarsReady =
    "The bars are tapped: create the music data, or tap them again with Bars > Tap the bars (T).";
inline constexpr const char* kMusicReady =
    "The music data is made: \"Listen ... with notes\" plays it, the note view edits its notes, "
    "and Bars > Tap the bars (T) taps the bars again.";
// %1: the window's caption, %2: the work root.
inline constexpr const char* kWindowTitle = "%1 — %2";
inline constexpr const char* kTapRemoved = "Last tap taken back; %1 taps";
inline constexpr const char* kTapNeedsShownSong =
    "Display the song's wave first, then tap the bars";
// %1: the taps a round needs, %2: the taps it has.
inline constexpr const char* kRoundNeedsFourTaps =
    "Nothing created: a round of taps needs at least %1 taps, this one has %2. Tap on, or Bars > "
    "Tap the bars (T) to start again";
inline constexpr const char* kNotesPracticeFailed = "No notes to listen to: %1";

inline constexpr const char* kLengthLabel = "length";
inline constexpr const char* kPageAtLabel = "page at";
inline constexpr const char* kPageLabel = "page";
inline constexpr const char* kLengthTip = "The song's length: %1 bytes (%2)";
// Used where the length stated in the song's header and the bytes actually in the file differ; %3
// takes the place that %2 has in kLengthTip.
inline constexpr const char* kLengthCutTip =
    "The song's header states %1 bytes, but the file holds %2 (%3)";
inline constexpr const char* kPageAtTip = "Where the page starts in the sample data: byte %1 (%2)";
// %1 is the last page number, because pages are counted from 0.
inline constexpr const char* kPageTip = "The page shown, from 0 to %1";

// mftemp976 and mftemp977 also appear in kNotAWorkFolder, and --root and voxmelo-cli demo are
// command-line words, so renaming any of them means changing these texts.
inline constexpr const char* kChooseWorkFolder =
    "Voxmelo works on the folders mftemp976/ and mftemp977/ under a work root. Start it with "
    "--root DIR to choose one (voxmelo-cli demo DIR writes a complete one), or let the "
    "companion program create them in the Wine prefix ($WINEPREFIX/drive_c or "
    "~/.wine/drive_c).";

}  // namespace voxmelo::strings
