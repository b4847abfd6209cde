#pragma once

// Texts the command line prints, in UTF-8, written in English (res/catalogue.h).
namespace voxmelo::strings {

// %1: count.bin.
inline constexpr const char* kNoRhythmYet =
    "%1: the song has no rhythm yet (fewer than four taps): tap the bars in the dialog, or find "
    "them with voxmelo-cli bars --find";
inline constexpr const char* kNothingToThin =
    "%1: fewer than eight taps, so there is nothing to thin: create from these taps instead";
// notes found nothing sung in the recording.
inline constexpr const char* kNoSungNotes = "no sung notes found";

}  // namespace voxmelo::strings
