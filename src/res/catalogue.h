#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The texts the program shows, in the user's language. Every text is written in English in the
// source; a catalogue per language (translations/voxmelo_LANG.ts) gives its translation. The
// dialog reads the catalogue through Qt's translator, the command line through the table the
// build makes from the same files, so that it loads no Qt.
namespace voxmelo {

// The context every text is filed under in the catalogues.
inline constexpr const char* kTextContext = "Voxmelo";

// One translation of the table made at build time from the catalogues.
struct CatalogueEntry {
    const char* language;        // "ja": the catalogue's file name, voxmelo_ja.ts
    const char* context;         // kTextContext
    const char* source;          // the English text
    const char* disambiguation;  // tells apart one English text with two translations; "" none
    const char* translation;     // UTF-8
};

std::span<const CatalogueEntry> CatalogueEntries();

// The locale that chooses the messages' language, as POSIX has it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; "" when none is.
std::string MessagesLocale(const std::function<const char*(const char*)>& getenv);
// "ja" for "ja_JP.UTF-8"; "" for C, POSIX and no locale at all, which mean the English texts.
std::string LanguageOfLocale(std::string_view locale);
// The language of the process's environment.
std::string MessagesLanguage();

// The text in `language`, or `source` itself when that catalogue has none for it.
const char* TranslateText(std::string_view language, const char* source,
                          const char* disambiguation = "");
// The text in the language of the process's environment (the command line's way).
const char* Translated(const char* source, const char* disambiguation = "");

// Puts args[0] for %1, args[1] for %2, ... (up to %9). A translation may leave out a
// placeholder its English text has: that argument is dropped, without a warning.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace voxmelo
