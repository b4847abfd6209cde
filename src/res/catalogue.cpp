/*
 * Picks the language of the messages from the environment, looks texts up in the translation table
 * made at build time, and fills numbered placeholders. MessagesLocale finds the locale,
 * LanguageOfLocale cuts it down to a language, and Translated joins these to TranslateText.
 * Translated reads the environment again on every call. TranslateText falls back to the English
 * source whenever no entry matches.
 */
#include "res/catalogue.h"

#include <cstdlib>
#include <cstring>

namespace voxmelo {

std::string MessagesLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = getenv(name); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

std::string LanguageOfLocale(std::string_view locale) {
    // When none of '_', '.' or '@' occurs, find_first_of gives npos and substr keeps the whole
    // string. For example, "de_AT.UTF-8@euro" gives "de" and "" gives "".
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == "C" || language == "POSIX") {
        return "";
    }
    return std::string(language);
}

std::string MessagesLanguage() {
    return LanguageOfLocale(MessagesLocale([](const char* name) { return std::getenv(name); }));
}

const char* TranslateText(std::string_view language, const char* source,
                          const char* disambiguation) {
    if (language.empty()) {
        return source;
    }
    // The entries are scanned in table order, and the first match wins.
    for (const CatalogueEntry& entry : CatalogueEntries()) {
        if (entry.language == language && std::strcmp(entry.source, source) == 0 &&
            std::strcmp(entry.disambiguation, disambiguation) == 0 &&
            std::strcmp(entry.context, kTextContext) == 0) {
            return entry.translation;
        }
    }
    return source;
}

const char* Translated(const char* source, const char* disambiguation) {
    return TranslateText(MessagesLanguage(), source, disambiguation);
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Past the end, '\0' stands in for the next character, so a lone '%' at the end is copied
        // as it is.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            // "%2" gives index 1. Only one digit is read, so "%10" becomes args[0] followed by
            // '0'. With two args, "%3" stays as "%3".
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < args.size()) {
                text += *(args.begin() + index);
            } else {
                text += pattern.substr(i, 2);
            }
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace voxmelo
