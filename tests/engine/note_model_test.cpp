// The note model: its edits done, undone and redone against the files they are saved into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "music_work_folder.h"
#include "notemodel/music_data_files.h"
#include "notemodel/note_edits.h"
#include "notemodel/note_model.h"
#include "notemodel/placed_model.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

using testing::MusicWorkFolder;
using testing::ReadBytes;
using testing::VariedSteps;
using testing::WriteBytes;

// A bar from runs of (note index, steps); kRest for a rest.
StepRow Bar(std::initializer_list<std::pair<int, int>> runs) {
    StepRow row{};
    int at = 0;
    for (auto [value, steps] : runs) {
        std::fill_n(row.begin() + at, steps, static_cast<std::uint8_t>(value));
        at += steps;
    }
    return row;
}

constexpr int R = kRest;

// Four bars of 16 steps, direct octaves (index 25 is C with digit 5, key 60): C 4, rest 4,
// E 8 | G 5 (written 4 and a rest), rest 3, A 8 | rest | D 16.
const StepNoteTable kFourBars = {Bar({{25, 4}, {R, 4}, {29, 8}}), Bar({{32, 5}, {R, 3}, {34, 8}}),
                                 Bar({{R, 16}}), Bar({{27, 16}})};
const std::vector<Note> kFourBarNotes = {
    {0, 0, 4, 60}, {0, 8, 8, 64}, {1, 0, 5, 67}, {1, 8, 8, 69}, {3, 0, 16, 62}};

std::uint64_t Inode(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// The folder's settings begin with 10, so the click timing reads 10. Four taps, one per bar, give
// four bar starts.
TEST(NoteModel, LoadsTheNotesAndRhythmTheCreationWrote) {
    MusicWorkFolder folder(16, 4, true, kFourBars);
    MusicDataFiles files(folder.paths);
    const NoteModel model = files.Load();
    EXPECT_EQ(model.notes(), kFourBarNotes);
    EXPECT_EQ(model.bars(), 4);
    EXPECT_EQ(model.stepsPerBar(), 16);
    EXPECT_EQ(model.rhythm().clickTiming, 10);
    ASSERT_EQ(model.rhythm().barStarts.size(), 4u);
    // Tap at 3000 ms, ten units of click timing of 120 samples: the classic notes sound there,
    // not 100 ms earlier where the analysis starts reading the bar.
    EXPECT_DOUBLE_EQ(model.rhythm().barStarts[1], 3000 * 44.1 - 1200);
    EXPECT_FALSE(model.Unsaved());
    // The G of five steps sounds for four; the companion hears a rest after it.
    EXPECT_EQ(SpellingOf(model.notes()[2]).soundingSteps, 4);
    EXPECT_EQ(SpellingOf(model.notes()[2]).restSteps, 1);
    const PlacedMusic placed = PlaceModelNotes(model);
    ASSERT_EQ(placed.notes.size(), 5u);
    // One step is the distance between two bar starts divided by 16. The placed G must last four
    // of those steps, its sounding length, not the five the model holds.
    const double step = (placed.barStarts[2] - placed.barStarts[1]) / 16;
    EXPECT_DOUBLE_EQ(placed.notes[2].end - placed.notes[2].start, 4 * step);
}

// Saving what was loaded rewrites nothing, on folders of every kind the creation makes.
TEST(NoteModel, SavingUnchangedNotesKeepsEveryFile) {
    // There are 2 × 4 × 2 = 16 folders. Each gets its own seed, bars × 7 + direct, so every folder
    // holds different runs.
    for (int stepsPerBar : {12, 16}) {
        for (int bars : {2, 7, 10, 95}) {
            for (bool direct : {true, false}) {
                SCOPED_TRACE(std::to_string(stepsPerBar) + " steps, " + std::to_string(bars) +
                             " bars, direct " + std::to_string(direct));
                MusicWorkFolder folder(stepsPerBar, bars, direct,
                                       VariedSteps(bars, stepsPerBar, bars * 7 + direct));
                const auto before = folder.Files();
                // The inode is taken before loading. If it matches after the save, the notes file
                // was not replaced by a new file.
                const std::uint64_t inode = Inode(folder.paths.notesPath);
                MusicDataFiles files(folder.paths);
                NoteModel model = files.Load();
                // Bytes gives what a save would write. If it equals the disk contents, the loaded
                // notes encode back to the creation's exact bytes.
                const auto [notes, octaves] = files.Bytes(model);
                EXPECT_EQ(notes, ReadBytes(folder.paths.notesPath));
                EXPECT_EQ(octaves, ReadBytes(folder.paths.octavePath));
                files.Save(model);
                EXPECT_EQ(folder.Files(), before);
                EXPECT_EQ(Inode(folder.paths.notesPath), inode);
                // Only whole pairs of bars count, so 7 bars load as 6 and 95 as 94.
                EXPECT_EQ(model.bars(), bars / 2 * 2);
            }
        }
    }
}

struct EditCase {
    const char* name;
    // The function returns an empty optional when the model refuses the edit.
    std::function<std::optional<NoteEdit>(const NoteModel&)> make;
    std::vector<Note> after;  // the whole model after the edit
    // The notes read back from the files, when they differ from `after`: a note of a length
    // without a token of its own before a note or the bar's end reads as its token and a rest.
    std::optional<std::vector<Note>> reloaded = std::nullopt;
};

// Builds the expected model from kFourBarNotes. Changes go in by index first, then removed indices
// are erased, then added notes are appended, and the list is sorted by bar and step. Erasing from
// the back keeps earlier indices valid, so `removed` must be ascending. For example, {0, 1} erases
// index 1, then index 0.
std::vector<Note> With(std::initializer_list<std::pair<std::size_t, Note>> changed,
                       std::vector<std::size_t> removed = {}, std::vector<Note> added = {}) {
    std::vector<Note> notes = kFourBarNotes;
    for (const auto& [index, note] : changed) {
        notes[index] = note;
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        notes.erase(notes.begin() + std::ptrdiff_t(*it));
    }
    notes.insert(notes.end(), added.begin(), added.end());
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return std::tie(a.bar, a.step) < std::tie(b.bar, b.step);
    });
    return notes;
}

// Each edit: done, saved and read back; undone, and the files are byte for byte as before;
// redone, and the files are as after the first save.
TEST(NoteModel, EveryEditSavesUndoesAndRedoes) {
    const EditCase cases[] = {
        {"set the pitch", [](auto& m) { return SetPitch(m, 0, 61); }, With({{0, {0, 0, 4, 61}}})},
        {"a semitone up", [](auto& m) { return Transpose(m, 1, 1, 1); },
         With({{1, {0, 8, 8, 65}}})},
        {"an octave down", [](auto& m) { return Transpose(m, 3, 1, -12); },
         With({{3, {1, 8, 8, 57}}})},
        {"two notes an octave up", [](auto& m) { return Transpose(m, 0, 2, 12); },
         With({{0, {0, 0, 4, 72}}, {1, {0, 8, 8, 76}}})},
        {"the highest pitch the files hold", [](auto& m) { return SetPitch(m, 4, 83); },
         With({{4, {3, 0, 16, 83}}})},
        {"the lowest", [](auto& m) { return SetPitch(m, 4, 36); }, With({{4, {3, 0, 16, 36}}})},
        {"lengthened to a dotted quarter", [](auto& m) { return Lengthen(m, 0, 2); },
         With({{0, {0, 0, 6, 60}}})},
        {"lengthened to five steps", [](auto& m) { return Lengthen(m, 0, 1); },
         With({{0, {0, 0, 5, 60}}})},
        {"lengthened up to the next note", [](auto& m) { return Lengthen(m, 0, 4); },
         With({{0, {0, 0, 8, 60}}})},
        {"shortened to one step", [](auto& m) { return Lengthen(m, 1, -7); },
         With({{1, {0, 8, 1, 64}}})},
        {"the held G shortened", [](auto& m) { return Lengthen(m, 2, -2); },
         With({{2, {1, 0, 3, 67}}})},
        {"the left edge dragged", [](auto& m) { return SetSpan(m, 1, 6, 10); },
         With({{1, {0, 6, 10, 64}}}), With({{1, {0, 6, 8, 64}}})},
        {"moved along its bar", [](auto& m) { return SetSpan(m, 2, 1, 5); },
         With({{2, {1, 1, 5, 67}}})},
        {"split: two notes of one pitch", [](auto& m) { return Split(m, 1, 12); },
         With({{1, {0, 8, 4, 64}}}, {}, {{0, 12, 4, 64}})},
        {"split unevenly", [](auto& m) { return Split(m, 4, 3); },
         With({{4, {3, 0, 3, 62}}}, {}, {{3, 3, 13, 62}}),
         With({{4, {3, 0, 3, 62}}}, {}, {{3, 3, 12, 62}})},
        {"joined over the rest between", [](auto& m) { return JoinWithNext(m, 0); },
         With({{0, {0, 0, 16, 60}}}, {1})},
        {"deleted", [](auto& m) { return Delete(m, 2, 1); }, With({}, {2})},
        {"a whole bar deleted", [](auto& m) { return Delete(m, 0, 2); }, With({}, {0, 1})},
        {"inserted in an empty bar",
         [](auto& m) {
             // Bar 2 is all rest, so any span inside it is free.
             return Insert(m, {2, 4, 4, 72});
         },
         With({}, {}, {{2, 4, 4, 72}})},
        {"inserted in a gap",
         [](auto& m) {
             // Steps 4 to 7 of bar 0 are exactly the rest between the C (0 to 3) and the E (from
             // 8).
             return Insert(m, {0, 4, 4, 60});
         },
         With({}, {}, {{0, 4, 4, 60}})},
        {"inserted over the rest of the held G",
         [](auto& m) {
             // Steps 5 to 7 of bar 1 are the G's written rest. After a reload the G reads as four
             // steps, because its five-step length has no token of its own.
             return Insert(m, {1, 5, 3, 71});
         },
         With({}, {}, {{1, 5, 3, 71}}), With({{2, {1, 0, 4, 67}}}, {}, {{1, 5, 3, 71}})},
        {"every note replaced",
         [](auto& m) {
             // ReplaceAll returns an edit, not an optional, so it is wrapped to fit `make`.
             return std::optional(ReplaceAll(m, {{1, 3, 2, 50}, {2, 0, 12, 80}}));
         },
         {{1, 3, 2, 50}, {2, 0, 12, 80}}},
    };
    // A fresh folder per case keeps one case's saves out of the next.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        MusicWorkFolder folder(16, 4, true, kFourBars);
        const auto original = folder.Files();
        MusicDataFiles files(folder.paths);
        NoteModel model = files.Load();
        const std::optional<NoteEdit> edit = c.make(model);
        ASSERT_TRUE(edit);
        edit->Do(model);
        EXPECT_EQ(model.notes(), c.after);
        EXPECT_TRUE(model.Unsaved());
        files.Save(model);
        EXPECT_FALSE(model.Unsaved());
        // A second MusicDataFiles reads the files from disk, not the edited model. It shows what a
        // later session would see.
        EXPECT_EQ(MusicDataFiles(folder.paths).Load().notes(), c.reloaded.value_or(c.after));
        const auto edited = folder.Files();
        // Files() lists paths in a fixed order, so entries pair up by index. Only the notes and
        // octave files may change.
        for (std::size_t i = 0; i < original.size(); ++i) {
            const bool written = original[i].first == folder.paths.notesPath ||
                                 original[i].first == folder.paths.octavePath;
            if (!written) {
                EXPECT_EQ(edited[i], original[i]) << original[i].first;
            }
        }

        // Undo followed by a save must restore every byte the creation wrote, including the notes
        // file.
        edit->Undo(model);
        EXPECT_EQ(model.notes(), kFourBarNotes);
        EXPECT_TRUE(model.Unsaved());
        files.Save(model);
        EXPECT_EQ(folder.Files(), original);

        // Redoing and saving again must give the same bytes as the first save, so the writing
        // depends only on the notes.
        edit->Do(model);
        files.Save(model);
        EXPECT_EQ(folder.Files(), edited);
    }
}

TEST(NoteModel, EditsThatCannotBeMadeAreRefused) {
    const std::pair<const char*, std::function<std::optional<NoteEdit>(const NoteModel&)>> cases[] =
        {
            {"the same pitch", [](auto& m) { return SetPitch(m, 0, 60); }},
            {"below octave digit 3", [](auto& m) { return SetPitch(m, 0, 35); }},
            {"above octave digit 6", [](auto& m) { return Transpose(m, 4, 1, 22); }},
            {"one of two notes out of range", [](auto& m) { return Transpose(m, 3, 2, -27); }},
            {"no note there", [](auto& m) { return SetPitch(m, 5, 60); }},
            {"nothing to move", [](auto& m) { return Transpose(m, 0, 0, 1); }},
            {"over the bar line", [](auto& m) { return Lengthen(m, 1, 1); }},
            {"over the next note", [](auto& m) { return Lengthen(m, 0, 5); }},
            {"to no steps", [](auto& m) { return Lengthen(m, 0, -4); }},
            {"before the bar", [](auto& m) { return SetSpan(m, 0, -1, 4); }},
            {"past the note before it", [](auto& m) { return SetSpan(m, 1, 2, 8); }},
            {"split at its first step", [](auto& m) { return Split(m, 1, 8); }},
            {"split at its end", [](auto& m) { return Split(m, 1, 16); }},
            {"joined across the bar line", [](auto& m) { return JoinWithNext(m, 1); }},
            {"joined with no next note", [](auto& m) { return JoinWithNext(m, 4); }},
            {"nothing deleted", [](auto& m) { return Delete(m, 0, 0); }},
            {"deleted past the notes", [](auto& m) { return Delete(m, 4, 2); }},
            {"inserted over a note",
             [](auto& m) {
                 // Steps 2 to 5 overlap the C on steps 0 to 3.
                 return Insert(m, {0, 2, 4, 60});
             }},
            {"inserted into the next note",
             [](auto& m) {
                 // Five steps from step 4 reach step 8, where the E starts.
                 return Insert(m, {0, 4, 5, 60});
             }},
            {"inserted past the bars",
             [](auto& m) {
                 return Insert(m, {4, 0, 4, 60});
             }},
            {"inserted past the bar's steps",
             [](auto& m) {
                 // 14 + 4 = 18, which is more than the bar's 16 steps.
                 return Insert(m, {2, 14, 4, 60});
             }},
            {"inserted at a pitch the files cannot hold",
             [](auto& m) {
                 return Insert(m, {2, 0, 4, 84});
             }},
        };
    // Refused edits leave the model as it was, so one loaded model serves every case.
    MusicWorkFolder folder(16, 4, true, kFourBars);
    const NoteModel model = MusicDataFiles(folder.paths).Load();
    for (const auto& [name, make] : cases) {
        EXPECT_FALSE(make(model)) << name;
    }
}

TEST(NoteModel, ReplacingEveryNoteRefusesNotesThatDoNotFit) {
    // Five bars load as four, so messages speak of 4 bars. Messages count bars and steps from 1:
    // {0, 10, …} is bar 1, step 11.
    MusicWorkFolder folder(12, 5, false, VariedSteps(5, 12, 3));
    const NoteModel model = MusicDataFiles(folder.paths).Load();
    const std::pair<std::vector<Note>, const char*> cases[] = {
        {{{4, 0, 4, 60}}, "bar 5 step 1 lies outside the 4 bars"},
        {{{0, 10, 4, 60}}, "bar 1 step 11 does not fit in the 12 steps"},
        {{{0, 0, 4, 60}, {0, 3, 4, 60}}, "bar 1 step 4 overlaps"},
        {{{1, 0, 4, 60}, {0, 3, 4, 60}}, "bar 1 step 4 comes before"},
        {{{0, 0, 4, 30}}, "bar 1 step 1 has a pitch the music data cannot hold"},
        {{{0, 0, 0, 60}}, "bar 1 step 1 is shorter than one step"},
    };
    for (const auto& [notes, message] : cases) {
        try {
            // A ReplaceAll that does not fit throws InputError naming the first bad note. It does
            // not return an empty edit.
            ReplaceAll(model, notes);
            ADD_FAILURE() << message;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// The companion reads each note on its own, with the octave digit the user chose.
TEST(NoteModel, SavedNotesKeepTheirOwnPitchAndOctave) {
    MusicWorkFolder folder(16, 2, false, {Bar({{25, 8}, {R, 8}}), Bar({{R, 16}})});
    MusicDataFiles files(folder.paths);
    NoteModel model = files.Load();
    // From Melody wrote C with digit 4; the user's B with digit 6 and two Cs of digit 5.
    ASSERT_EQ(model.notes(), (std::vector<Note>{{0, 0, 8, 48}}));
    // Split at step 4 gives two four-step Cs. Transposing both up 12 makes them key 60. The
    // inserted B is key 83 and fills bar 1.
    Split(model, 0, 4)->Do(model);
    Transpose(model, 0, 2, 12)->Do(model);
    Insert(model, {1, 0, 16, 83})->Do(model);
    files.Save(model);
    const auto text = ReadBytes(folder.paths.notesPath);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data())),
              "M1\r\nO5C4O5C4CK\r\nO5B1\r\n*ZZ\r\n");
    // The octave map holds 16 bytes per bar. A digit sits where each note starts: steps 0 and 4 of
    // bar 0, and byte 16 for bar 1's first step. Every other byte stays a space.
    std::string octaves(32, ' ');
    octaves[0] = octaves[4] = '5';
    octaves[16] = '6';
    const auto written = ReadBytes(folder.paths.octavePath);
    EXPECT_EQ(std::string(written.begin(), written.end()), octaves);
}

class RecordingObserver final : public NoteModelObserver {
  public:
    void NotesChanged(const NoteChange& change) override { changes.push_back(change); }
    void SavedStateChanged(bool unsaved) override { states.push_back(unsaved); }
    std::vector<NoteChange> changes;
    std::vector<bool> states;
};

TEST(NoteModel, ObserversHearEachChangeAndTheSavedState) {
    MusicWorkFolder folder(16, 4, true, kFourBars);
    MusicDataFiles files(folder.paths);
    NoteModel model = files.Load();
    RecordingObserver observer;
    model.AddObserver(&observer);
    // Each NoteChange is (first, removed, inserted). The split of note 1 replaces 1 note with 2,
    // giving (1, 1, 2). Joining notes 0 and 1 gives (0, 2, 1). Each undo reverses its counts, and
    // the redo repeats (1, 1, 2).
    const NoteEdit split = *Split(model, 1, 12);
    split.Do(model);
    const NoteEdit join = *JoinWithNext(model, 0);
    join.Do(model);
    join.Undo(model);
    split.Undo(model);
    split.Do(model);
    files.Save(model);
    // Once the observer is removed, the final undo is not recorded.
    model.RemoveObserver(&observer);
    split.Undo(model);
    const auto range = [](const NoteChange& c) {
        return std::tuple(c.first, c.removed, c.inserted);
    };
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> ranges;
    for (const NoteChange& change : observer.changes) {
        ranges.push_back(range(change));
    }
    EXPECT_EQ(ranges, (std::vector<std::tuple<std::size_t, std::size_t, std::size_t>>{
                          {1, 1, 2}, {0, 2, 1}, {0, 1, 2}, {1, 2, 1}, {1, 1, 2}}));
    // The first split marks the model unsaved. Undoing it returns the model to the saved notes,
    // which reads false. Redoing marks it unsaved again, and the save clears it. The join and its
    // undo add no state change.
    EXPECT_EQ(observer.states, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(split.first(), 1u);
    EXPECT_EQ(split.after().size(), 2u);
}

TEST(NoteModel, AnEditAppliedToOtherNotesIsALogicError) {
    MusicWorkFolder folder(16, 4, true, kFourBars);
    NoteModel model = MusicDataFiles(folder.paths).Load();
    // Deletes the last note, the D. Doing the edit a second time finds the model no longer matches
    // it. It throws and leaves the four notes alone.
    const NoteEdit edit = *Delete(model, 4, 1);
    edit.Do(model);
    EXPECT_THROW(edit.Do(model), std::logic_error);
    EXPECT_EQ(model.notes().size(), 4u);
}

TEST(NoteModel, FindsNotesAndRestsByPlace) {
    MusicWorkFolder folder(16, 4, true, kFourBars);
    const NoteModel model = MusicDataFiles(folder.paths).Load();
    // NoteAt gives the index of the note covering a step. Step 3 is the C's last step, and step 4
    // is in the rest.
    EXPECT_EQ(model.NoteAt(0, 3), 0u);
    EXPECT_EQ(model.NoteAt(0, 4), std::nullopt);
    // Step 4 of bar 1 is the G's fifth step, which the model still counts as the G.
    EXPECT_EQ(model.NoteAt(1, 4), 2u);
    EXPECT_EQ(model.NoteAt(2, 0), std::nullopt);
    // RestAround gives (start, length) of the rest around a step. Step 5 of bar 0 lies in the rest
    // on steps 4 to 7.
    EXPECT_EQ(model.RestAround(0, 5), std::pair(4, 4));
    EXPECT_EQ(model.RestAround(1, 6), std::pair(5, 3));
    EXPECT_EQ(model.RestAround(2, 15), std::pair(0, 16));
    // A step under a note, or a bar past the last, has no rest.
    EXPECT_EQ(model.RestAround(0, 0), std::nullopt);
    EXPECT_EQ(model.RestAround(4, 0), std::nullopt);
    // FirstNoteFrom gives the first note starting at or after the place. From bar 3, step 1 none
    // is left, so it returns 5, the note count.
    EXPECT_EQ(model.FirstNoteFrom(0, 1), 1u);
    EXPECT_EQ(model.FirstNoteFrom(3, 1), 5u);
}

TEST(NoteModel, SavingRefusesMusicDataThatChangedOnDisk) {
    // The names pick the notes, beat and meter files. Changing any of them after loading must stop
    // the save.
    for (const char* which : {"voice1", "count", "sta"}) {
        SCOPED_TRACE(which);
        MusicWorkFolder folder(16, 4, true, kFourBars);
        MusicDataFiles files(folder.paths);
        NoteModel model = files.Load();
        Delete(model, 0, 1)->Do(model);
        const std::string path = std::string(which) == "voice1"  ? folder.paths.notesPath
                                 : std::string(which) == "count" ? folder.paths.beatPath
                                                                 : folder.paths.meterPath;
        WriteBytes(path, {'n', 'e', 'w'});
        const auto before = folder.Files();
        try {
            files.Save(model);
            ADD_FAILURE() << "saved";
        } catch (const InputError& error) {
            // The error names the file that changed, and the save writes nothing. The edit stays
            // unsaved.
            EXPECT_EQ(error.path(), path);
        }
        EXPECT_EQ(folder.Files(), before);
        EXPECT_TRUE(model.Unsaved());
    }
}

TEST(NoteModel, LoadingRefusesMusicDataThatIsNotThere) {
    MusicWorkFolder folder(16, 4, true, kFourBars);
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { WriteBytes(folder.paths.notesPath, {}); }, "voice1.bin: holds no music data"},
        {[&] {
             // Two taps after the leading entry mean only 2 bars, against the 4 bars of notes.
             SaveBeatTable(folder.paths.beatPath, BeatTable{0, 1000, 3000});
         },
         "voice1.bin: holds notes for 4 bars, but count.bin has taps for 2 bars"},
        {[&] {
             SaveBeatTable(folder.paths.beatPath, BeatTable{0, 1000});
         },
         "count.bin: holds fewer than two taps"},
        {[&] { WriteBytes(folder.paths.meterPath, {1}); }, "voice1.bin: bar 1 does not hold 12"},
    };
    const auto original = folder.Files();
    for (const auto& [spoil, message] : cases) {
        // Every case first restores the creation's bytes, so only one file is spoiled at a time.
        for (const auto& [path, bytes] : original) {
            WriteBytes(path, bytes);
        }
        spoil();
        try {
            MusicDataFiles(folder.paths).Load();
            ADD_FAILURE() << message;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace voxmelo
