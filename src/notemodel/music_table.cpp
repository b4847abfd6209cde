/*
 * Converts between the model's notes and a comma-separated text table. FormatMusicTable writes the
 * header, then one line per note with the 0-based bar and step shifted to 1-based. ParseMusicTable
 * reads the text line by line and checks each line against the bars, the steps per bar and the key
 * range. It keeps each note's line number in a TableLine, then sorts the notes by place and
 * rejects overlaps, so the result is in time order and apart. Every error is an InputError
 * carrying `name` and the line at fault.
 */
#include "notemodel/music_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <tuple>

#include "workfiles/file_error.h"

namespace voxmelo {

std::string FormatMusicTable(const std::vector<Note>& notes) {
    std::string text(kMusicTableHeader);
    text += '\n';
    for (const Note& note : notes) {
        // Only bar and step are shifted: bar 0, step 3, 2 steps, key 60 is written as 1,4,2,60.
        text += std::to_string(note.bar + 1) + ',' + std::to_string(note.step + 1) + ',' +
                std::to_string(note.steps) + ',' + std::to_string(note.key) + '\n';
    }
    return text;
}

namespace {

// A parsed note kept with its 1-based line number, so an overlap found after sorting can still
// name the lines it came from.
struct TableLine {
    Note note;
    int number = 0;
};

// The four whole numbers of a line, or nothing.
std::optional<std::array<int, 4>> Fields(std::string_view line) {
    std::array<int, 4> fields{};
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // from_chars takes an optional minus sign and digits only, so a space, a plus sign or an
        // empty field fails here, and so does a number too big for int.
        const auto [next, error] = std::from_chars(at, end, fields[i]);
        if (error != std::errc() || next == at) {
            return std::nullopt;
        }
        at = next;
        if (i + 1 < fields.size()) {
            // Each field but the last must be followed by exactly one comma: "1,,3,60" fails in
            // from_chars, and "1,2,3,60," fails at the end check below.
            if (at == end || *at != ',') {
                return std::nullopt;
            }
            ++at;
        }
    }
    // Anything after the fourth number, even a trailing space, rejects the line.
    if (at != end) {
        return std::nullopt;
    }
    return fields;
}

}  // namespace

std::vector<Note> ParseMusicTable(std::string_view text, int bars, int stepsPerBar,
                                  const std::string& name) {
    // Builds the error rather than throwing it, so each check reads as throw fail(...).
    const auto fail = [&](int number, const std::string& cause) {
        return InputError(name, "line " + std::to_string(number) + ": " + cause);
    };
    std::vector<TableLine> lines;
    bool headerSeen = false;
    int number = 0;
    // Spreadsheets save UTF-8 with a byte-order mark before the header.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        // find gives npos when no newline is left, and min turns that into the rest of the text;
        // the prefix removal below is clamped for the same reason.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Blank lines are counted too, so the numbers in messages match the lines of the file.
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // The first non-blank line must equal the header exactly; blank lines before it are
        // allowed.
        if (!headerSeen) {
            if (line != kMusicTableHeader) {
                throw fail(number, "the table must start with the header " +
                                       std::string(kMusicTableHeader));
            }
            headerSeen = true;
            continue;
        }
        const auto fields = Fields(line);
        if (!fields) {
            throw fail(number, "is not four whole numbers bar,step,steps,midi");
        }
        const auto [bar, step, steps, key] = *fields;
        if (bar < 1 || bar > bars) {
            throw fail(number, "bar " + std::to_string(bar) + " lies outside the " +
                                   std::to_string(bars) + " bars that the music data holds");
        }
        // With 16 steps per bar, step 15 with 2 steps ends at 15 - 1 + 2 = 16 and fits; with 3
        // steps it gives 17 and is rejected.
        if (step < 1 || steps < 1 || step - 1 + steps > stepsPerBar) {
            throw fail(number, "the note does not fit in the " + std::to_string(stepsPerBar) +
                                   " steps of its bar");
        }
        if (key < kLowestKey || key > kHighestKey) {
            throw fail(number, "midi " + std::to_string(key) +
                                   " cannot be held by the music data (" +
                                   std::to_string(kLowestKey) + " to " +
                                   std::to_string(kHighestKey) + ", octave digits 3 to 6)");
        }
        // Stored 0-based, as the model counts bars and steps.
        lines.push_back({{bar - 1, step - 1, steps, key}, number});
    }
    // Reached by text that is empty or holds only blank lines.
    if (!headerSeen) {
        throw InputError(name, "is empty; the table must start with the header " +
                                   std::string(kMusicTableHeader));
    }
    // Sorting by place lets the lines come in any order. Afterwards only neighbours need
    // comparing, because every note already lies within its bar.
    std::stable_sort(lines.begin(), lines.end(), [](const TableLine& a, const TableLine& b) {
        return std::tie(a.note.bar, a.note.step) < std::tie(b.note.bar, b.note.step);
    });
    std::vector<Note> notes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A note overlaps when it starts before the previous note of its bar ends. Two notes at
        // one place always overlap, since each has at least one step. The message names whichever
        // of the two lines comes later in the file.
        if (i > 0 && lines[i].note.bar == lines[i - 1].note.bar &&
            lines[i].note.step < lines[i - 1].note.step + lines[i - 1].note.steps) {
            const int later = std::max(lines[i].number, lines[i - 1].number);
            const int other = std::min(lines[i].number, lines[i - 1].number);
            throw fail(later, "the note overlaps the note of line " + std::to_string(other));
        }
        notes.push_back(lines[i].note);
    }
    return notes;
}

}  // namespace voxmelo
