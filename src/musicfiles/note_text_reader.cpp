/*
 * Parses note text records and their octave map back into notes, reversing WriteNotes.
 * ReadNoteText counts records up to the first that begins with a zero byte. A RecordReader then
 * walks each record through "M1", two bar lines and "*ZZ", tracking the bar for error messages.
 * Rest tokens advance the step, note tokens take their octave from the map at their first step,
 * and a held rest rebuilds each note's written length. LoadNoteText reads both files and takes the
 * bar count from voice1.bin's size.
 */
#include "musicfiles/note_text_reader.h"

#include <string_view>

#include "musicfiles/note_text.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

struct LengthToken {
    std::string_view text;
    int steps;
};
// Longer spellings first, so that "16" is not read as "1".
constexpr LengthToken kNoteLengths[] = {{"16", 1}, {"1", 16}, {"2.", 12}, {"2", 8},
                                        {"4.", 6}, {"4", 4},  {"8.", 3},  {"8", 2}};
constexpr LengthToken kRestLengths[] = {{"CH", 16}, {"CI", 12}, {"CK", 8}, {"CL", 6},
                                        {"CN", 4},  {"CQ", 3},  {"CS", 2}, {"CU", 1}};

// Natural letters only; a following "#" adds one after the lookup.
int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

// Takes the longest token of the table at the front of line, or returns 0.
int TakeLength(std::string_view& line, std::span<const LengthToken> tokens) {
    // The first match in table order wins, and line is left unchanged when nothing matches; 0
    // works as the failure value because every token has at least one step.
    for (const LengthToken& token : tokens) {
        if (line.starts_with(token.text)) {
            line.remove_prefix(token.text.size());
            return token.steps;
        }
    }
    return 0;
}

class RecordReader {
  public:
    // name_ is kept by reference, so the name must outlive the reader, as ReadNoteText's textName
    // does.
    RecordReader(std::string_view record, const std::string& name, int bar)
        : rest_(record), name_(name), bar_(bar) {}

    void Expect(std::string_view literal) {
        if (!rest_.starts_with(literal)) {
            Fail("is not note text");
        }
        rest_.remove_prefix(literal.size());
    }

    // The tokens of one bar up to its line end.
    std::string_view Line() {
        const std::size_t end = rest_.find("\r\n");
        if (end == std::string_view::npos) {
            Fail("has no line end");
        }
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 2);
        return line;
    }

    // Bars are reported counting from 1.
    [[noreturn]] void Fail(const std::string& cause) const {
        throw InputError(name_ + ": bar " + std::to_string(bar_ + 1) + " " + cause);
    }

    void NextBar() { ++bar_; }
    int Bar() const { return bar_; }

  private:
    std::string_view rest_;
    const std::string& name_;
    int bar_;
};

}  // namespace

std::vector<TextNote> ReadNoteText(std::span<const std::uint8_t> text,
                                   std::span<const std::uint8_t> octaves, int stepsPerBar,
                                   const std::string& textName, const std::string& octaveName) {
    std::vector<TextNote> notes;
    // Only whole pairs of bars get text; the slot of an odd last bar is left zero.
    std::size_t records = 0;
    // A record counts only when the text holds all its 400 bytes: text of 2000 bytes holds at most
    // 5 records, which then need 160 octave bytes.
    while ((records + 1) * kNoteRecordBytes <= text.size() &&
           text[records * kNoteRecordBytes] != 0) {
        ++records;
    }
    if (octaves.size() < records * kOctaveBlockBytes) {
        throw InputError(octaveName + ": holds octaves for fewer bars than " + textName);
    }
    for (std::size_t record = 0; record < records; ++record) {
        const std::string_view bytes(
            reinterpret_cast<const char*>(text.data()) + record * kNoteRecordBytes,
            kNoteRecordBytes);
        RecordReader reader(bytes, textName, static_cast<int>(2 * record));
        reader.Expect("M1\r\n");
        for (int half = 0; half < 2; ++half) {
            if (half == 1) {
                reader.NextBar();
            }
            std::string_view line = reader.Line();
            const std::uint8_t* octaveDigits =
                octaves.data() + record * kOctaveBlockBytes + half * stepsPerBar;
            int step = 0;
            // A rest token right after a note that may be the rest of a longer note: it is,
            // when another rest token follows it.
            int heldRest = 0;
            while (!line.empty()) {
                if (const int rest = TakeLength(line, kRestLengths); rest > 0) {
                    if (heldRest > 0) {
                        // A second rest token confirms the held one as part of the note: "4" "CU"
                        // "CQ" leaves heldSteps 5 and a rest of 3.
                        notes.back().heldSteps += heldRest;
                        heldRest = 0;
                    } else if (!notes.empty() && notes.back().bar == reader.Bar() &&
                               notes.back().step + notes.back().steps == step &&
                               notes.back().heldSteps == notes.back().steps &&
                               SoundingSteps(notes.back().steps + rest) == notes.back().steps) {
                        heldRest = rest;
                    }
                    step += rest;
                    continue;
                }
                // A note token is "O", one character the reader skips, a letter, an optional "#"
                // and a length token; the octave written in the text is not used.
                if (line.size() < 3 || line[0] != 'O' || PitchClass(line[2]) < 0) {
                    reader.Fail("has a token that is neither a note nor a rest");
                }
                int pitchClass = PitchClass(line[2]);
                line.remove_prefix(3);
                if (line.starts_with('#')) {
                    ++pitchClass;
                    line.remove_prefix(1);
                }
                const int length = TakeLength(line, kNoteLengths);
                if (length == 0) {
                    reader.Fail("has a note without a length");
                }
                if (step >= stepsPerBar) {
                    break;  // reported below as a bar of the wrong length
                }
                const std::uint8_t digit = octaveDigits[step];
                // The octave comes from the map at the note's first step and must be a digit from
                // '0' to '9'.
                if (digit < '0' || digit > '9' || 12 * (digit - '0') + pitchClass > 127) {
                    throw InputError(octaveName + ": bar " + std::to_string(reader.Bar() + 1) +
                                     " step " + std::to_string(step + 1) +
                                     " has no octave digit for its note");
                }
                // A note ends any held rest that was not confirmed, so that rest stays a rest.
                heldRest = 0;
                notes.push_back(
                    {reader.Bar(), step, length, 12 * (digit - '0') + pitchClass, length});
                step += length;
            }
            // The steps must add up to the bar exactly; a line left unfinished by the break above
            // fails here too.
            if (step != stepsPerBar || !line.empty()) {
                reader.Fail("does not hold " + std::to_string(stepsPerBar) +
                            " steps, as sta.pmt asks");
            }
        }
        reader.Expect("*ZZ\r\n");
    }
    return notes;
}

std::optional<NoteTextFiles> LoadNoteText(const WorkPaths& paths, int stepsPerBar) {
    const auto text = ReadFilePrefix(paths.notesPath, 0, kNoteRecords * kNoteRecordBytes);
    if (text.empty()) {
        return std::nullopt;
    }
    const auto octaves = ReadFilePrefix(paths.octavePath, 0, kNoteRecords * kOctaveBlockBytes);
    NoteTextFiles files;
    files.notes = ReadNoteText(text, octaves, stepsPerBar, paths.notesPath, paths.octavePath);
    // The bar count comes from the file's size at 200 bytes a bar, not from the records parsed: a
    // full 19200-byte file gives 96 bars.
    files.bars = static_cast<int>(text.size() / kNoteTextBytesPerBar);
    return files;
}

InputError MusicOfAnotherRhythm(const std::string& notesPath, int textBars, int tappedBars) {
    return InputError(notesPath, "holds notes for " + std::to_string(textBars) +
                                     " bars, but count.bin has taps for " +
                                     std::to_string(tappedBars) +
                                     " bars; create the music data again");
}

}  // namespace voxmelo
