/*
 * Tests CreateMusicData against a demo work folder that is written fresh into a temporary
 * directory for each test. SetUp loads the folder's beat table and click sample, and Create builds
 * a request from them, runs the creation and copies the returned beats back into the fixture. The
 * tests compare the mix, notes and octave files against fixed text, against a literal reading,
 * across thread counts and across repeated runs. They also check that refused or missing inputs
 * leave no new output behind and that raw control positions become limited settings.
 */
#include "analysis/create_music.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>

#include "creation_request.h"
#include "literal_creation.h"
#include "musicfiles/demo_work_folder.h"
#include "rhythm/thinning.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class CreateMusicTest : public ::testing::Test {
  protected:
    // Runs again inside RefusedInputWritesNothing, so it must rebuild the folder and reload both
    // inputs from disk rather than keep earlier state.
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
        beats = LoadBeatTable(paths.beatPath);
        click = LoadClickSample(paths.clickPath);
    }

    // With the default settings the octave mode is 1 and the sampling time is 0, the pair that
    // ModeFieldsFromTheOptions shows gives a direct octave and a 2205-sample window.
    CreationResult Create(CreationSettings settings = {1, 0, 0, 10}, bool capturing = false,
                          int tapCount = 0, int threads = 0) {
        // The 44 here matches the 44 bytes that FileSizes treats as the song's header.
        CreationRequest request = testing::RequestWithInputs(paths, 44, beats, click, settings);
        request.capturing = capturing;
        request.tapCount = tapCount;
        request.threads = threads;
        CreationObserver observer;
        const CreationResult result = CreateMusicData(request, observer);
        // Copying the returned table back means a later Create starts from the rebased beats, and
        // CaptureIsRebasedAndSaved can check them.
        beats = result.beats;
        return result;
    }

    std::string NoteText() const {
        const auto bytes = ReadBytes(paths.notesPath);
        return std::string(bytes.begin(), bytes.end());
    }

    testing::TempDir root;
    WorkPaths paths;
    BeatTable beats{};
    ClickSample click{};
};

TEST_F(CreateMusicTest, DemoMelodyBecomesItsNotes) {
    const CreationResult result = Create();
    EXPECT_EQ(result.bars, 7);
    EXPECT_EQ(result.windowSamples, 2205);
    EXPECT_TRUE(result.directOctave);
    EXPECT_EQ(result.stepsPerBar, 16);
    // Records use CRLF line ends, and the comparison covers only each record's text prefix.
    const std::string record0 = "M1\r\nO5C2O5G2\r\nO5A2O5G4CN\r\n*ZZ\r\n";
    EXPECT_EQ(NoteText().substr(0, record0.size()), record0);
    // FileSizes shows each bar takes 200 bytes in the notes file, so offset 800 is four records
    // into it.
    const std::string record2 = "M1\r\nO5G2O5F2\r\nO5E2O5D4CN\r\n*ZZ\r\n";
    EXPECT_EQ(NoteText().substr(800, record2.size()), record2);
}

TEST_F(CreateMusicTest, WritesTheSameFilesAsTheLiteralReading) {
    // Create overwrites beats with its rebased result, so the original taps are saved here to
    // restart each pass.
    const BeatTable taps = beats;
    for (const CreationSettings settings :
         {CreationSettings{1, 0, 0, 10}, CreationSettings{0, 1, 40, 3}}) {
        beats = taps;
        Create(settings);
        const auto mix = ReadBytes(paths.mixPath);
        const auto text = ReadBytes(paths.notesPath);
        const auto octaves = ReadBytes(paths.octavePath);

        // The table is restored again so the literal reading sees the same unrebased taps as the
        // Create call above.
        beats = taps;
        testing::CreateMusicDataLiterally(
            testing::RequestWithInputs(paths, 44, beats, click, settings));
        EXPECT_EQ(ReadBytes(paths.mixPath), mix);
        EXPECT_EQ(ReadBytes(paths.notesPath), text);
        EXPECT_EQ(ReadBytes(paths.octavePath), octaves);
    }
}

TEST_F(CreateMusicTest, FileSizes) {
    const auto song = ReadBytes(paths.songPath);
    Create();
    // The mix keeps the song's 44-byte header and doubles the bytes after it: a 1044-byte song
    // gives 44 + 2 * 1000 = 2044.
    EXPECT_EQ(ReadBytes(paths.mixPath).size(), 44 + 2 * (song.size() - 44));
    EXPECT_EQ(ReadBytes(paths.beatPath).size(), 384u);
    EXPECT_EQ(ReadBytes(paths.notesPath).size(), 7u * 200);
    EXPECT_EQ(ReadBytes(paths.octavePath).size(), 7u * 16);
    // The seventh bar has no partner: its 200 bytes are zero and it has no octave digits.
    const auto text = ReadBytes(paths.notesPath);
    // Offset 1200 is six 200-byte records, the start of the seventh bar's record.
    EXPECT_TRUE(std::all_of(text.begin() + 1200, text.end(), [](auto b) { return b == 0; }));
    const auto octaves = ReadBytes(paths.octavePath);
    // Offset 96 is six bars of 16 octave bytes each.
    EXPECT_TRUE(std::all_of(octaves.begin() + 96, octaves.end(), [](auto b) { return b == ' '; }));
}

TEST_F(CreateMusicTest, ModeFieldsFromTheOptions) {
    struct Case {
        int octaveMode;
        int samplingTime;
        bool direct;
        int window;
    };
    // Octave mode 0 gives no direct octave, while 1 and -1 do; sampling time 0 gives a 2205-sample
    // window, while 1 and -1 give 4410.
    const Case cases[] = {{0, 0, false, 2205}, {1, 1, true, 4410}, {-1, -1, true, 4410}};
    for (const auto& c : cases) {
        const CreationResult result = Create({c.octaveMode, c.samplingTime, 0, 10});
        EXPECT_EQ(result.directOctave, c.direct) << c.octaveMode;
        EXPECT_EQ(result.windowSamples, c.window) << c.samplingTime;
    }
}

TEST_F(CreateMusicTest, RunningTwiceGivesTheSameFilesWhateverTheThreadCount) {
    Create({1, 0, 0, 10}, false, 0, 1);
    const auto mix = ReadBytes(paths.mixPath);
    const auto text = ReadBytes(paths.notesPath);
    const auto octaves = ReadBytes(paths.octavePath);
    // The second run also starts from the beats the first run handed back, so this checks repeat
    // runs as well as thread counts.
    Create({1, 0, 0, 10}, false, 0, 5);
    EXPECT_EQ(ReadBytes(paths.mixPath), mix);
    EXPECT_EQ(ReadBytes(paths.notesPath), text);
    EXPECT_EQ(ReadBytes(paths.octavePath), octaves);
}

TEST_F(CreateMusicTest, CaptureIsRebasedAndSaved) {
    beats = {};
    beats[0] = 5000;
    beats[1] = 6000;
    beats[2] = 8000;
    beats[3] = 10000;
    beats[4] = 12000;
    // With capturing on and 5 taps, entry 0 (5000) is subtracted from entries 1 to 4 and entry 0
    // becomes 0: 6000 turns into 1000 and 12000 into 7000.
    Create({1, 0, 0, 10}, true, 5);
    BeatTable expected{};
    expected[1] = 1000;
    expected[2] = 3000;
    expected[3] = 5000;
    expected[4] = 7000;
    EXPECT_EQ(beats, expected);
    EXPECT_EQ(LoadBeatTable(paths.beatPath), expected);
    // A second run subtracts entry 0, now 0, and changes nothing.
    Create({1, 0, 0, 10}, true, 5);
    EXPECT_EQ(LoadBeatTable(paths.beatPath), expected);
}

TEST_F(CreateMusicTest, ThinningBeforeTheFirstCreationKeepsTheEndOfTheList) {
    beats = {};
    beats[0] = 100000;
    for (int i = 1; i <= 9; ++i) {
        beats[i] = 100000 + 1000 * i;
    }
    // From nine taps at 101000 to 109000, five are kept. The capture then rebases them onto
    // 100000, so entry 5 ends as 109000 - 100000 = 9000.
    ASSERT_EQ(ThinBeatTable(beats), 5);
    Create({1, 0, 0, 10}, true, 10);
    EXPECT_EQ(beats[5], 9000);
    for (int i = 6; i < kBeatEntries; ++i) {
        EXPECT_EQ(beats[i], 0) << i;
    }
}

// The meter file is read with the other inputs, before anything is written: a missing one
// once left a new mix beside the old note files.
TEST_F(CreateMusicTest, MissingMeterFileWritesNothing) {
    // An old notes file is planted so the test can see that the failed run left it as it was.
    WriteBytes(paths.notesPath, {'o', 'l', 'd'});
    std::filesystem::remove(paths.meterPath);
    std::filesystem::remove(paths.mixPath);
    try {
        Create();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), paths.meterPath);
    }
    // The mix was removed above, so its absence shows that nothing was written before the error.
    EXPECT_FALSE(std::filesystem::exists(paths.mixPath));
    EXPECT_EQ(ReadBytes(paths.notesPath), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(paths.octavePath));
}

TEST_F(CreateMusicTest, RefusedInputWritesNothing) {
    auto noTag = testing::MonoWav(60000, 60000);
    // In a plain 44-byte WAV header the data chunk's tag starts at byte 36, and overwriting it
    // with "DATA" leaves no lowercase data tag to find.
    std::memcpy(noTag.data() + 36, "DATA", 4);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string refusedFile;
    };
    const Case cases[] = {
        {"no data tag", [&] { WriteBytes(paths.songPath, noTag); }, paths.songPath},
        // A sparse file really holds the samples it declares, as silence.
        {"mix too large",
         [&] {
             // resize_file makes the song really hold 0x80000000 sample bytes, so the doubled mix
             // would need 44 + 2 * 0x80000000 bytes, past 4 GiB.
             WriteBytes(paths.songPath, testing::MonoWav(0x80000000u, 100));
             std::filesystem::resize_file(paths.songPath, 44 + 0x80000000ull);
         },
         paths.songPath},
        {"one tap", [&] { beats[2] = 0; }, paths.beatPath},
    };
    for (const auto& c : cases) {
        // SetUp is called again so each case starts from a freshly written folder and reloaded
        // beats, not from the previous case's change.
        SetUp();
        std::filesystem::remove(paths.mixPath);
        c.prepare();
        try {
            Create();
            ADD_FAILURE() << c.name;
        } catch (const InputError& error) {
            EXPECT_EQ(error.path(), c.refusedFile) << c.name;
        }
        // The mix was removed just before the case ran, so any mix found here would be new output.
        EXPECT_FALSE(std::filesystem::exists(paths.mixPath)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(paths.notesPath)) << c.name;
    }
}

TEST_F(CreateMusicTest, MissingSongNamesTheSong) {
    std::filesystem::remove(paths.songPath);
    try {
        Create();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), paths.songPath);
    }
    EXPECT_FALSE(std::filesystem::exists(paths.mixPath));
}

TEST(SettingsAsControlsGiveThem, ScrollPositionsAreLimitedAndOddOptionsReadAsNone) {
    // Positions above 100 are limited to 100. Option values the controls do not offer, such as 255
    // or 2, read as -1.
    const CreationSettings settings = SettingsAsControlsGiveThem({150, 101, 1, 255, 2, 0});
    EXPECT_EQ(settings.clickTiming, 100);
    EXPECT_EQ(settings.noiseLevel, 100);
    EXPECT_EQ(settings.octaveMode, -1);
    EXPECT_EQ(settings.samplingTime, -1);
    const CreationSettings kept = SettingsAsControlsGiveThem({3, 4, 0, 0, 1, 1});
    EXPECT_EQ(kept.clickTiming, 3);
    EXPECT_EQ(kept.noiseLevel, 4);
    EXPECT_EQ(kept.octaveMode, 0);
    EXPECT_EQ(kept.samplingTime, 1);
}

}  // namespace
}  // namespace voxmelo
