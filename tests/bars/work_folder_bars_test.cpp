// Bars found or followed on a sung work folder, written to count.bin and used by a creation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/create_music.h"
#include "analysis/precise/step_placement.h"
#include "barred_song.h"
#include "bars/tap_values.h"
#include "bars/work_folder_bars.h"
#include "sung_work_folder.h"
#include "temp_dir.h"
#include "workfiles/file_error.h"

namespace voxmelo::bars {
namespace {

using testing::BarredSong;
using testing::TempDir;

class WorkFolderBarsTest : public ::testing::Test {
  protected:
    // A sung 8-bar song in the folder with a tap per bar, 100 ms late, and a click timing that
    // moves the bars.
    WorkPaths Folder(int taps, int clickTiming = 30) {
        // A fixed shape and seed 3 make the same song on every run, with bar starts known exactly
        // for checking.
        testing::SongShape shape;
        shape.bars = 8;
        shape.rubato = 0.0;
        shape.pickupSteps = 4;
        std::mt19937 random(3);
        song_ = testing::ComposeBarredSong(shape, 96.0, random);
        std::vector<std::int32_t> tapsMs;
        for (int b = 0; b < taps; ++b) {
            // Taps come from the song's true bar starts through TapForBarStart, so followed taps
            // agree with the song.
            tapsMs.push_back(TapForBarStart(song_.barStarts[std::size_t(b)], clickTiming));
        }
        const WorkPaths paths = testing::WriteSungWorkFolder(
            root_.path().string(), testing::SingSong(song_.sung, testing::Voice{}, song_.seconds),
            tapsMs, 16);
        SettingsBytes settings = LoadSettings(paths.settingsPath);
        // Byte 0 of the settings holds the click timing; the tests below read the written table
        // with the same value, 30.
        settings[0] = static_cast<std::uint8_t>(clickTiming);
        SaveSettings(paths.settingsPath, settings);
        BeatTable beats = LoadBeatTable(paths.beatPath);
        // 777 marks the capture start in entry 0, so the tests can see that writing bars keeps it.
        beats[0] = 777;
        SaveBeatTable(paths.beatPath, beats);
        return paths;
    }

    TempDir root_;
    BarredSong song_;
};

TEST_F(WorkFolderBarsTest, FoundBarsWrittenPutTheNotesOnTheirSteps) {
    const WorkPaths paths = Folder(0);
    // Zero taps to follow means the bars are found from the singing; true lets the result be
    // written to the beat file.
    const std::vector<double> found = WorkFolderBars({paths, 0, true, {}}).starts;
    ASSERT_EQ(found.size(), song_.barStarts.size())
        << ::testing::PrintToString(found) << ::testing::PrintToString(song_.barStarts);
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    EXPECT_EQ(beats[0], 777) << "the capture's start stays";
    const std::vector<double> written = BarStartsOfBeats(beats, 30);
    ASSERT_EQ(written.size(), found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Written taps are whole milliseconds, so a start read back may differ by half a
        // millisecond from the one found.
        EXPECT_NEAR(written[i], found[i], 0.0006);
        // Found bars must lie within 70 ms of the song's true bar starts.
        EXPECT_NEAR(found[i], song_.barStarts[i], 0.07) << "bar " << i;
    }

    CreationRequest request = RequestForWorkFolder(paths, 44);
    request.analysis = Analysis::kPrecise;
    CreationObserver observer;
    // A precise creation from the written bars; its notes are then read back by bar and step.
    CreateMusicData(request, observer);
    const auto notes = testing::ReadWrittenNotes(paths, 16);
    int onTheirSteps = 0;
    for (std::size_t i = 0; i < song_.notes.size(); ++i) {
        for (const auto& note : notes) {
            onTheirSteps +=
                note.bar == song_.noteBars[i] && note.step == song_.noteSteps[i] &&
                note.semitone == 35 + precise::NoteIndexInRange(song_.notes[i].semitone);
        }
    }
    // At most one note of the song may miss its bar, step or pitch.
    EXPECT_GE(onTheirSteps, int(song_.notes.size()) - 1);
}

TEST_F(WorkFolderBarsTest, FollowsTheFirstTapsAndLeavesTheFileAloneWithoutWrite) {
    const WorkPaths paths = Folder(8);
    const auto before = testing::ReadBytes(paths.beatPath);
    // Following the first three of eight taps still gives all eight bars, and false leaves the
    // beat file's bytes untouched.
    const std::vector<double> followed = WorkFolderBars({paths, 3, false, {}}).starts;
    ASSERT_EQ(followed.size(), song_.barStarts.size());
    for (std::size_t i = 0; i < followed.size(); ++i) {
        EXPECT_NEAR(followed[i], song_.barStarts[i], 0.07) << "bar " << i;
    }
    EXPECT_EQ(testing::ReadBytes(paths.beatPath), before);
}

TEST_F(WorkFolderBarsTest, RefusesWhatItCannotDoAndWritesNothing) {
    const WorkPaths paths = Folder(2);
    const auto before = testing::ReadBytes(paths.beatPath);
    try {
        // Four taps to follow when the folder holds two is refused with an InputError naming the
        // beat file and the count.
        WorkFolderBars({paths, 4, true, {}});
        ADD_FAILURE() << "followed four taps of two";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(paths.beatPath), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("holds 2 taps"), std::string::npos);
    }
    // With the song gone, finding bars fails with a FileError on the song's path.
    std::filesystem::remove(paths.songPath);
    try {
        WorkFolderBars({paths, 0, true, {}});
        ADD_FAILURE() << "found bars without a song";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), paths.songPath);
    }
    // Neither failure changed the beat file.
    EXPECT_EQ(testing::ReadBytes(paths.beatPath), before);
}

}  // namespace
}  // namespace voxmelo::bars
