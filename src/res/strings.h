#pragma once

// Texts that the program shows, in UTF-8, written in English; the catalogues
// (translations/voxmelo_LANG.ts) give them in the user's language.
namespace voxmelo::strings {

inline constexpr const char* kErrorCaption = "Error";

inline constexpr const char* kHasRhythm = "The song has rhythm.";
inline constexpr const char* kNoRhythm = "The song doesn't has rhythm.";
inline constexpr const char* kBarsEntered = "Bars tapped";

}  // namespace voxmelo::strings
