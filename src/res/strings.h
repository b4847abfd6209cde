#pragma once

// Texts that the program shows, in UTF-8, exactly as the user sees them.
namespace voxmelo::strings {

inline constexpr const char* kErrorCaption = "エラー";
inline constexpr const char* kSongTooShort = "ファイルの長さが短すぎます。";
inline constexpr const char* kSongWrongFormat =
    "読み込むファイルは、44.1K,16bit,monaural でなければなりません";

inline constexpr const char* kHasRhythm = "The song has rhythm.";
inline constexpr const char* kNoRhythm = "The song doesn't has rhythm.";
inline constexpr const char* kBarsEntered = "小節入力済";

}  // namespace voxmelo::strings
