// The readers of the music data, fed the same bytes: the note text with its octave map (the
// first byte picks 12 or 16 steps, the second how many bytes go to voice1.bin), and a table of
// notes for `voxmelo-cli music --set`. Each gives a clear refusal naming its file, or notes
// that are written back and read again unchanged.
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "musicfiles/note_text.h"
#include "musicfiles/note_text_reader.h"
#include "notemodel/music_table.h"
#include "notemodel/note_model.h"
#include "workfiles/file_error.h"

using namespace voxmelo;

namespace {

void CheckNoteText(std::span<const std::uint8_t> text, std::span<const std::uint8_t> octaves,
                   int stepsPerBar) {
    std::vector<TextNote> notes;
    try {
        notes = ReadNoteText(text, octaves, stepsPerBar, "voice1", "voice2");
    } catch (const InputError& error) {
        const std::string_view message = error.what();
        FUZZ_CHECK(message.starts_with("voice1: ") || message.starts_with("voice2: "));
        return;
    }
    std::vector<WrittenNote> written;
    for (const TextNote& note : notes) {
        FUZZ_CHECK(note.heldSteps >= note.steps);
        FUZZ_CHECK(SoundingSteps(note.heldSteps) == note.steps);
        FUZZ_CHECK(note.step + note.heldSteps <= stepsPerBar);
        written.push_back({note.bar, note.step, note.heldSteps, note.key});
    }
    const int bars = 2 * kNoteRecords;
    const NoteText again = WriteNotes(written, stepsPerBar, bars);
    const auto reread = ReadNoteText(again.text, again.octaves, stepsPerBar, "a", "b");
    FUZZ_CHECK(reread.size() == notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        FUZZ_CHECK(reread[i].bar == notes[i].bar && reread[i].step == notes[i].step &&
                   reread[i].steps == notes[i].steps && reread[i].key == notes[i].key &&
                   reread[i].heldSteps == notes[i].heldSteps);
    }
}

void CheckTable(std::string_view text, int stepsPerBar) {
    constexpr int kBars = 10;
    std::vector<Note> notes;
    try {
        notes = ParseMusicTable(text, kBars, stepsPerBar, "f");
    } catch (const InputError& error) {
        FUZZ_CHECK(error.path() == "f");
        return;
    }
    FUZZ_CHECK(!FindNotesProblem(notes, kBars, stepsPerBar));
    FUZZ_CHECK(ParseMusicTable(FormatMusicTable(notes), kBars, stepsPerBar, "g") == notes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int stepsPerBar = data[0] % 2 == 0 ? 16 : 12;
    const std::span<const std::uint8_t> rest(data + 2, size - 2);
    const std::size_t split = std::min<std::size_t>(rest.size(), std::size_t(data[1]) * 16);
    CheckNoteText(rest.first(split), rest.subspan(split), stepsPerBar);
    CheckTable(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()),
               stepsPerBar);
    return 0;
}
