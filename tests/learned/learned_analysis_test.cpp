// The learned analysis with the shipped note model, on a song the test singer sings, and the
// model's place beside the programs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/learned/learned_analysis.h"
#include "sung_song.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo::learned {
namespace {

using testing::MeantNote;
using testing::Voice;

std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// How many sung notes a found note matches as annotations are scored: onset within 50 ms,
// frequency within 50 cents of the meant semitone.
int Matched(const std::vector<precise::NoteAsSung>& found, const std::vector<MeantNote>& sung) {
    int matched = 0;
    for (const MeantNote& note : sung) {
        const double hz = 440.0 * std::exp2((note.semitone - 69.0) / 12.0);
        for (const precise::NoteAsSung& f : found) {
            if (std::abs(f.onsetSeconds - note.onset) <= 0.05 &&
                std::abs(1200.0 * std::log2(f.frequencyHz / hz)) <= 50.0) {
                ++matched;
                break;
            }
        }
    }
    return matched;
}

TEST(LearnedAnalysis, FindsTheNotesOfASungMelody) {
    const NoteModel model = LoadShippedNoteModel(ProgramFolder());
    // A phrase with steps, leaps, repeated notes and rests, sung with vibrato and consonants.
    const int semitones[] = {60, 62, 64, 64, 65, 67, 72, 71, 69, 67, 65, 64, 62, 60};
    const double lengths[] = {0.5, 0.4, 0.6, 0.4, 0.5, 0.9, 0.5, 0.4, 0.4, 0.7, 0.4, 0.4, 0.5, 1.0};
    std::vector<MeantNote> notes;
    double at = 0.6;
    for (std::size_t i = 0; i < std::size(semitones); ++i) {
        notes.push_back({at, lengths[i], semitones[i], 1.0});
        at += lengths[i] + (i % 5 == 4 ? 0.5 : 0.0);
    }
    Voice voice;
    voice.consonantSeconds = 0.04;
    voice.noise = 0.002;
    voice.seed = 7;
    const testing::Bytes wav = testing::MonoWavOf(testing::SingSong(notes, voice, at + 1.0));
    const MemoryByteSource song(wav);
    const std::vector<precise::NoteAsSung> found =
        TranscribeSong(song, 44, wav.size(), 0, model).notes;
    EXPECT_GE(Matched(found, notes), int(notes.size()) - 2);
    EXPECT_LE(found.size(), notes.size() + 2);
}

TEST(LearnedAnalysis, TheShippedModelLiesBesideThePrograms) {
    EXPECT_NO_THROW(LoadShippedNoteModel(ProgramFolder()));
    const testing::TempDir empty;
    try {
        LoadShippedNoteModel(empty.path() / "bin");
        ADD_FAILURE() << "a model was found in an empty folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), kNoteModelFileName);
        EXPECT_NE(error.cause().find("missing"), std::string::npos) << error.cause();
        EXPECT_NE(error.cause().find("share/voxmelo"), std::string::npos) << error.cause();
    }
}

}  // namespace
}  // namespace voxmelo::learned
