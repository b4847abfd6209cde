/*
 * Keeps the fixed list of export writers and finds one by its id or by the ending of a file name.
 * WriterForPath walks the ids in the caller's order and asks WriterWithId for each, so the first
 * id whose writer claims the ending wins and an id without a writer is skipped.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "export/export_writer.h"
#include "export/export_writers.h"

namespace voxmelo {

namespace {

// The size check comes first so that text.end() - ending.size() stays inside the text; letters are
// compared lowered, so ".MID" matches ".mid".
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

std::span<const ExportWriter* const> ExportWriters() {
    static const std::array<const ExportWriter*, 4> writers = {&MidiWriter(), &MusicXmlWriter(),
                                                               &MxlWriter(), &NotesTableWriter()};
    return writers;
}

const ExportWriter* WriterWithId(std::string_view id) {
    for (const ExportWriter* writer : ExportWriters()) {
        if (writer->Id() == id) {
            return writer;
        }
    }
    return nullptr;
}

const ExportWriter* WriterForPath(std::string_view path, std::span<const std::string_view> ids) {
    for (std::string_view id : ids) {
        const ExportWriter* writer = WriterWithId(id);
        if (writer == nullptr) {
            continue;
        }
        for (std::string_view ending : writer->Extensions()) {
            if (EndsWithIgnoringCase(path, ending)) {
                return writer;
            }
        }
    }
    return nullptr;
}

}  // namespace voxmelo
