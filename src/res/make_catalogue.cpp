// Writes the command line's table of translations from the catalogues (voxmelo_LANG.ts) at build
// time: voxmelo-catalogue OUTPUT.cpp CATALOGUE.ts...
#include <expat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An Entry owns its strings, unlike CatalogueEntry's pointers. main writes each field out as a
// literal in the same order.
struct Entry {
    std::string language, context, source, disambiguation, translation;
};

// main catches only this type and turns it into exit status 1. Other exceptions are not caught
// there.
class CatalogueError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What lrelease takes into a .qm, read the same way: the messages of every context whose
// translation is not empty and neither obsolete nor vanished.
class CatalogueReader {
  public:
    // `language` comes from the file name, and OnStart checks it against the TS element's language
    // attribute.
    CatalogueReader(std::string path, std::string language)
        : path_(std::move(path)), language_(std::move(language)) {}

    // The whole file is read into memory and parsed in one final XML_Parse call. The handlers
    // reach this reader through the user data. parser_ is set before parsing so that Fail can read
    // the line number and stop the parser.
    std::vector<Entry> Read() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            throw CatalogueError(path_ + ": cannot be read");
        }
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &CatalogueReader::Start, &CatalogueReader::End);
        XML_SetCharacterDataHandler(parser, &CatalogueReader::Characters);
        parser_ = parser;
        const bool parsed =
            XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
        // The message and the line must be read before XML_ParserFree, which ends the parser.
        const std::string error = parsed ? "" : XML_ErrorString(XML_GetErrorCode(parser));
        const auto line = XML_GetCurrentLineNumber(parser);
        XML_ParserFree(parser);
        // A cause from Fail takes precedence, because XML_StopParser also makes XML_Parse return
        // an error (aborted) that would only hide it.
        if (!error_.empty()) {
            throw CatalogueError(error_);
        }
        if (!parsed) {
            throw CatalogueError(path_ + ":" + std::to_string(line) + ": " + error);
        }
        return entries_;
    }

  private:
    // expat takes plain function pointers, so these static functions forward to the reader stored
    // as user data.
    static void Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<CatalogueReader*>(self)->OnStart(name, attributes);
    }
    static void End(void* self, const XML_Char* name) {
        static_cast<CatalogueReader*>(self)->OnEnd(name);
    }
    // Text inside one element can arrive in several pieces, so each piece is appended. OnStart and
    // OnEnd clear text_, so at an end tag it holds only the text since the last tag.
    static void Characters(void* self, const XML_Char* text, int length) {
        static_cast<CatalogueReader*>(self)->text_.append(text, static_cast<std::size_t>(length));
    }

    // Only the first cause is kept, with the line where it happened. Stopping the parser prevents
    // further handler calls from adding more.
    void Fail(const std::string& cause) {
        if (error_.empty()) {
            error_ = path_ + ":" + std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " + cause;
        }
        XML_StopParser(parser_, XML_FALSE);
    }

    void OnStart(const std::string& name, const XML_Char** attributes) {
        text_.clear();
        // A language attribute of "ja_JP" is cut to "ja" and matches voxmelo_ja.ts. A TS element
        // without the attribute is not checked.
        if (name == "TS") {
            for (int i = 0; attributes[i] != nullptr; i += 2) {
                const std::string value = attributes[i + 1];
                if (std::string(attributes[i]) == "language" &&
                    value.substr(0, value.find('_')) != language_) {
                    Fail("the catalogue is for \"" + value + "\", but its name says \"" +
                         language_ + "\"");
                }
            }
        } else if (name == "message") {
            // The message takes the current context_, so a context's <name> must come before its
            // messages. kept_ is reset for each message.
            message_ = Entry{language_, context_, "", "", ""};
            kept_ = true;
        } else if (name == "translation") {
            // Only the types obsolete and vanished drop a message. Any other type, such as
            // unfinished, keeps it when its translation is not empty.
            for (int i = 0; attributes[i] != nullptr; i += 2) {
                const std::string value = attributes[i + 1];
                if (std::string(attributes[i]) == "type" &&
                    (value == "obsolete" || value == "vanished")) {
                    kept_ = false;
                }
            }
        } else if (name == "numerusform") {
            Fail("plural forms are not used: write the text so that one form fits");
        }
    }

    void OnEnd(const std::string& name) {
        if (name == "name") {
            context_ = text_;
        } else if (name == "source") {
            message_.source = text_;
        } else if (name == "comment") {
            message_.disambiguation = text_;
        } else if (name == "translation") {
            message_.translation = text_;
        } else if (name == "message") {
            // A message with no source fails even when it would otherwise be dropped.
            if (message_.source.empty()) {
                Fail("a message without its English text (<source>)");
            } else if (kept_ && !message_.translation.empty()) {
                // The key is context, source and disambiguation, with no language, because each
                // reader handles one file. The same English text may appear in every catalogue,
                // and twice in one catalogue when the comments differ.
                if (!keys_.insert({message_.context, message_.source, message_.disambiguation})
                         .second) {
                    Fail("\"" + message_.source +
                         "\" is translated twice; a <comment> tells the two apart");
                }
                entries_.push_back(message_);
            }
        }
        // Clearing here keeps text between elements, such as whitespace after </source>, out of
        // the next field.
        text_.clear();
    }

    std::string path_, language_;
    XML_Parser parser_ = nullptr;
    std::string text_, context_, error_;
    Entry message_;
    bool kept_ = true;
    std::set<std::tuple<std::string, std::string, std::string>> keys_;
    std::vector<Entry> entries_;
};

// The language a catalogue is for, from its name: voxmelo_ja.ts is "ja".
std::string LanguageOfCatalogue(const std::filesystem::path& path) {
    // For voxmelo_ja.ts the stem is "voxmelo_ja". rfind(prefix, 0) == 0 tests that the stem starts
    // with the prefix, and the size test rejects voxmelo_.ts. The result is "ja".
    const std::string stem = path.stem().string();
    const std::string prefix = "voxmelo_";
    if (path.extension() != ".ts" || stem.rfind(prefix, 0) != 0 || stem.size() == prefix.size()) {
        throw CatalogueError(path.string() + ": a catalogue is named voxmelo_LANGUAGE.ts");
    }
    return stem.substr(prefix.size());
}

// A C++ string literal of the UTF-8 bytes; control bytes as three-digit octal escapes, which
// cannot run into the text after them.
std::string Literal(const std::string& text) {
    // Quote and backslash get a backslash. Bytes of 0x80 and above are kept as they are, so UTF-8
    // passes through unchanged. A newline becomes "\012". An octal escape never takes more than
    // three digits, so a digit after it stays text, which a hex escape would not guarantee.
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte != 0x7F) {
            literal += c;
        } else {
            char escape[5];
            // Five bytes hold a backslash, three digits and the terminating NUL.
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    return literal + "\"";
}

}  // namespace

// With no catalogues, the output file still defines an empty table of size 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: voxmelo-catalogue OUTPUT.cpp [CATALOGUE.ts...]\n");
        return 2;
    }
    try {
        std::vector<Entry> entries;
        // Catalogues are read in command-line order and their entries are appended in file order.
        // TranslateText returns the first match, so this order decides which entry wins.
        for (int i = 2; i < argc; ++i) {
            CatalogueReader reader(argv[i], LanguageOfCatalogue(argv[i]));
            for (Entry& entry : reader.Read()) {
                entries.push_back(std::move(entry));
            }
        }
        std::ostringstream out;
        // The generated file defines CatalogueEntries, which catalogue.h declares, as a constexpr
        // array.
        out << "// Made by voxmelo-catalogue from the catalogues; edit those, not this.\n"
               "#include <array>\n\n#include \"res/catalogue.h\"\n\nnamespace voxmelo {\n\n"
               "std::span<const CatalogueEntry> CatalogueEntries() {\n"
               "    static constexpr std::array<CatalogueEntry, "
            << entries.size() << "> kEntries{{\n";
        for (const Entry& e : entries) {
            out << "        {" << Literal(e.language) << ", " << Literal(e.context) << ", "
                << Literal(e.source) << ", " << Literal(e.disambiguation) << ", "
                << Literal(e.translation) << "},\n";
        }
        out << "    }};\n    return kEntries;\n}\n\n}  // namespace voxmelo\n";
        // The output is opened only after every catalogue has been read. A catalogue error throws
        // before this point, so it leaves any earlier output file as it was.
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file << out.str();
        // A flush that fails means the write did not complete, which is reported as exit status 1.
        if (!file.flush()) {
            throw CatalogueError(std::string(argv[1]) + ": cannot be written");
        }
    } catch (const CatalogueError& error) {
        std::fprintf(stderr, "voxmelo-catalogue: %s\n", error.what());
        return 1;
    }
    return 0;
}
