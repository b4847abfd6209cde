// The whole precise chain through CreateMusicData: sung songs in, the note files read back.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/create_music.h"
#include "analysis/precise/step_placement.h"
#include "sung_song.h"
#include "sung_work_folder.h"
#include "temp_dir.h"

namespace voxmelo {
namespace {

using testing::MeantNote;
using testing::ReadBytes;
using testing::TempDir;
using testing::Voice;
using testing::WrittenNote;

// The first bar starts one second into the song, after the lead-in.
constexpr double kLeadIn = 1.0;
constexpr double kBar = 2.0;  // 16 steps of 0.125 s

// Four bars of a melody in quarter and half notes, over two octaves.
std::vector<MeantNote> Melody() {
    // The lengths sum to 16 quarters at 0.5 s each, which is 8 s or four bars. The melody ends at
    // 9 s, inside the 10 s songs sung from it.
    const int semitones[] = {57, 59, 61, 62, 64, 62, 61, 59, 57, 69, 67, 64};
    const int quarters[] = {1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1};
    std::vector<MeantNote> notes;
    double at = kLeadIn;
    for (std::size_t i = 0; i < std::size(semitones); ++i) {
        notes.push_back({at, 0.5 * quarters[i], semitones[i]});
        at += 0.5 * quarters[i];
    }
    return notes;
}

// Taps a little late, as a listener's are, one per bar; or right on the beat.
std::vector<std::int32_t> Taps(int bars, int lateMs = 100) {
    std::vector<std::int32_t> taps;
    for (int b = 0; b < bars; ++b) {
        // The taps wobble around the steady lateness, -10 ms on even bars and +15 ms on odd ones.
        // With the default 100 ms late, bar 1 is tapped at 1000 * 3 + 100 + 15 = 3115 ms.
        taps.push_back(std::int32_t(1000 * (kLeadIn + kBar * b) + lateMs + (b % 2 ? 15 : -10)));
    }
    return taps;
}

// The work folder a creation used, paired with the notes read back from it.
struct Created {
    WorkPaths paths;
    std::vector<WrittenNote> notes;
};

// Writes a work folder of the samples with one tap per bar and 16 steps per bar. It then runs
// CreateMusicData on one thread and reads back the written notes at 16 steps.
Created Create(const TempDir& root, const std::vector<std::int16_t>& samples, int bars,
               Analysis analysis = Analysis::kPrecise, int noiseLevel = 10, int tapsLateMs = 100) {
    Created created;
    created.paths =
        testing::WriteSungWorkFolder(root.path().string(), samples, Taps(bars, tapsLateMs), 16);
    CreationRequest request = RequestForWorkFolder(created.paths, 44);
    request.settings = {1, 0, 0, noiseLevel};
    request.threads = 1;
    request.analysis = analysis;
    CreationObserver observer;
    CreateMusicData(request, observer);
    created.notes = testing::ReadWrittenNotes(created.paths, 16);
    return created;
}

// The meant notes as the files should spell them: bar, step, semitone moved into range.
std::vector<std::tuple<int, int, int>> Expected(const std::vector<MeantNote>& notes) {
    std::vector<std::tuple<int, int, int>> out;
    for (const MeantNote& note : notes) {
        // The onset is counted in 0.125 s steps from the first bar. An onset of 3.0 s gives (3 -
        // 1) / 0.125 = 16, which is bar 1, step 0.
        const double steps = (note.onset - kLeadIn) / (kBar / 16);
        const int step = int(std::lround(steps));
        // The written semitone is 35 plus the index in range. NoteIndexInRange(36) is 1, so C2 is
        // written as 36, and 84 (index 37) is written as 72.
        out.emplace_back(step / 16, step % 16, 35 + precise::NoteIndexInRange(note.semitone));
    }
    return out;
}

// Only bar, step and semitone are compared, so written note fields other than these cannot fail
// the tests.
std::vector<std::tuple<int, int, int>> AsTuples(const std::vector<WrittenNote>& notes) {
    std::vector<std::tuple<int, int, int>> out;
    for (const WrittenNote& note : notes) {
        out.emplace_back(note.bar, note.step, note.semitone);
    }
    return out;
}

// Each case changes one or two fields of the default voice, so a failure points at one ornament or
// one fault of the singing.
TEST(PreciseCreation, GivesTheMeantNotesWhateverTheSingersTuningAndOrnaments) {
    struct Case {
        const char* name;
        Voice voice;
    };
    std::vector<Case> cases;
    cases.push_back({"in tune", Voice{}});
    Voice sharp;
    sharp.tuning = 0.5;
    cases.push_back({"a quarter tone sharp", sharp});
    Voice flat;
    flat.tuning = -0.33;
    cases.push_back({"a third of a semitone flat", flat});
    Voice vibrato;
    vibrato.vibratoDepth = 1.0;
    cases.push_back({"deep vibrato", vibrato});
    Voice glides;
    // With no gap and a 0.1 s glide, touching notes slide into each other with no silence between
    // them.
    glides.gapSeconds = 0.0;
    glides.glideSeconds = 0.1;
    cases.push_back({"glides", glides});
    Voice scoops;
    scoops.scoop = 1.5;
    cases.push_back({"scoops", scoops});
    Voice breathy;
    breathy.breath = 0.6;
    cases.push_back({"breathy", breathy});
    Voice noisy;
    noisy.noise = 0.03;
    noisy.humLevel = 0.004;
    cases.push_back({"noise and hum", noisy});
    for (const Case& c : cases) {
        TempDir root;
        const auto notes = Melody();
        const auto created = Create(root, testing::SingSong(notes, c.voice, 10.0), 4);
        EXPECT_EQ(AsTuples(created.notes), Expected(notes)) << c.name;
    }
}

// With lateMs 0, the taps land on the bar starts, give or take the ±10–15 ms wobble.
TEST(PreciseCreation, TapsRightOnTheBeatPutTheNotesOnTheSameSteps) {
    const auto notes = Melody();
    TempDir root;
    const auto created =
        Create(root, testing::SingSong(notes, Voice{}, 10.0), 4, Analysis::kPrecise, 10, 0);
    EXPECT_EQ(AsTuples(created.notes), Expected(notes));
}

TEST(PreciseCreation, RepeatedNotesStayApart) {
    std::vector<MeantNote> notes;
    // Four C4s and then four E4s, each half a second and touching. The singer still parts repeated
    // pitches with a gap of at least 0.05 s.
    for (int i = 0; i < 8; ++i) {
        notes.push_back({kLeadIn + 0.5 * i, 0.5, i < 4 ? 60 : 64});
    }
    TempDir root;
    const auto created = Create(root, testing::SingSong(notes, Voice{}, 7.0), 2);
    EXPECT_EQ(AsTuples(created.notes), Expected(notes));
}

TEST(PreciseCreation, MakesNoNotesOfSilenceAnOffsetHumOrNoise) {
    struct Case {
        const char* name;
        Voice voice;
    };
    Voice silent;
    Voice offset;
    offset.dcOffset = 5.0;
    Voice bigOffset;
    bigOffset.dcOffset = 3000.0;
    Voice hum;
    hum.humLevel = 0.02;
    hum.dcOffset = 40.0;
    Voice hiss;
    hiss.noise = 0.05;
    const Case cases[] = {{"silence", silent},
                          {"an offset of +5", offset},
                          {"a large offset", bigOffset},
                          {"mains hum", hum},
                          {"a steady noise floor", hiss}};
    for (const Case& c : cases) {
        TempDir root;
        // An empty note list leaves only the offset, hum or noise in the samples.
        const auto created = Create(root, testing::SingSong({}, c.voice, 10.0), 4);
        EXPECT_TRUE(created.notes.empty()) << c.name;
    }
}

TEST(PreciseCreation, OneLongNoteAndNotesAtTheEdgesOfTheRange) {
    // C2 held through a bar and a half (the note text starts it again in the next bar), then C6
    // (written an octave lower, C5) and C#5.
    const std::vector<MeantNote> notes = {
        {kLeadIn, 3.0, 36}, {kLeadIn + 3.0, 0.5, 84}, {kLeadIn + 3.5, 0.5, 73}};
    TempDir root;
    const auto created = Create(root, testing::SingSong(notes, Voice{}, 7.0), 2);
    // C2 fills bar 0 and half of bar 1. C6 at 4.0 s is step (4 - 1) / 0.125 = 24, which is bar 1,
    // step 8, written as 72. C#5 at 4.5 s is step 28, which is bar 1, step 12.
    const std::vector<std::tuple<int, int, int>> expected = {
        {0, 0, 36}, {1, 0, 36}, {1, 8, 72}, {1, 12, 73}};
    EXPECT_EQ(AsTuples(created.notes), expected);
}

TEST(PreciseCreation, TheNoiseLevelSettingSilencesQuietSinging) {
    Voice quiet;
    // This is a twentieth of the default level of 6000. The same samples keep every note at noise
    // level 0 and lose all of them at 100.
    quiet.level = 300.0;
    const auto notes = Melody();
    const auto samples = testing::SingSong(notes, quiet, 10.0);
    TempDir low;
    EXPECT_EQ(AsTuples(Create(low, samples, 4, Analysis::kPrecise, 0).notes), Expected(notes));
    TempDir high;
    EXPECT_TRUE(Create(high, samples, 4, Analysis::kPrecise, 100).notes.empty());
}

TEST(PreciseCreation, ASongShorterThanOneBar) {
    // The note starts at 1.25 s, which is step 2 of bar 0. The 2 s song ends before the second
    // tap, near 3.1 s.
    const std::vector<MeantNote> notes = {{kLeadIn + 0.25, 0.5, 62}};
    TempDir root;
    const auto created = Create(root, testing::SingSong(notes, Voice{}, 2.0), 2);
    const std::vector<std::tuple<int, int, int>> expected = {{0, 2, 62}};
    EXPECT_EQ(AsTuples(created.notes), expected);
}

TEST(PreciseCreation, WritesTheSameFilesAsTheClassicAnalysisAndTheSameMix) {
    const auto samples = testing::SingSong(Melody(), Voice{}, 10.0);
    TempDir classicRoot;
    TempDir preciseRoot;
    const auto classic = Create(classicRoot, samples, 4, Analysis::kClassic);
    const auto precise = Create(preciseRoot, samples, 4, Analysis::kPrecise);
    // Both analyses must write the same mix and beat files byte for byte, and note and octave
    // files of the same size. Only the notes file's contents may differ.
    EXPECT_EQ(ReadBytes(classic.paths.mixPath), ReadBytes(precise.paths.mixPath));
    EXPECT_EQ(ReadBytes(classic.paths.beatPath), ReadBytes(precise.paths.beatPath));
    EXPECT_EQ(ReadBytes(classic.paths.notesPath).size(), ReadBytes(precise.paths.notesPath).size());
    EXPECT_EQ(ReadBytes(classic.paths.octavePath).size(),
              ReadBytes(precise.paths.octavePath).size());
    EXPECT_NE(ReadBytes(classic.paths.notesPath), ReadBytes(precise.paths.notesPath));
}

}  // namespace
}  // namespace voxmelo
