/*
 * Tests CreationController, which runs creation and thinning on the taps held by a TapRecorder,
 * against the demo work folder. The recorder reads SetClock, a clock set by hand, so Tap can
 * replay a listening that starts anywhere in the hour and wraps past its end. Create and Thin pass
 * the same song, settings and observer every time, and Written snapshots the mix, notes, octave
 * and beat files for byte comparison. The tests check that a fresh capture writes what the stored
 * rhythm writes, that thinning keeps alternate taps, and that a failure leaves files and taps
 * untouched.
 */
#include "creationrun/creation_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "musicfiles/demo_work_folder.h"
#include "rhythm/tap_clock.h"
#include "rhythm/tap_recorder.h"
#include "rhythm/thinning.h"
#include "temp_dir.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class SetClock final : public TapClock {
  public:
    // The recorder reads this value in place of real time, so a test sets now before each
    // StartCapture or Tap.
    std::int32_t MillisecondsInHour() override { return now; }
    std::int32_t now = 0;
};

using FolderBytes = std::map<std::string, std::vector<std::uint8_t>>;

class CreationControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
        stored = LoadBeatTable(paths.beatPath);
        controller.LoadClickSound();
    }

    // Taps the given times (milliseconds into the song) in a listening started at `start`.
    void Tap(std::int32_t start, const std::vector<std::int32_t>& times) {
        clock.now = start;
        taps.StartCapture();
        for (const std::int32_t time : times) {
            // The modulo wraps taps past the hour's end back to its start, so a listening begun
            // near the end of the hour still yields rising times.
            clock.now = (start + time) % kMillisecondsPerHour;
            taps.Tap();
        }
    }
    std::vector<std::int32_t> StoredTimes() const {
        // Skips entry 0 and returns the seven tap times in entries 1 to 7.
        return {stored.begin() + 1, stored.begin() + 1 + 7};
    }
    CreationStatus Create() { return controller.Create(song, settings, observer); }
    CreationStatus Thin() { return controller.Thin(song, settings, observer); }
    FolderBytes Written() const {
        FolderBytes bytes;
        for (const std::string& path :
             {paths.mixPath, paths.notesPath, paths.octavePath, paths.beatPath}) {
            bytes[path] = ReadBytes(path);
        }
        return bytes;
    }

    testing::TempDir root;
    // The path set is built here as well as in SetUp because controller and song, declared below,
    // are constructed from it before SetUp runs.
    WorkPaths paths = BuildWorkPaths(root.path().string());
    BeatTable stored{};
    SetClock clock;
    TapRecorder taps{clock};
    // Declared after paths and taps because members are initialized in declaration order and the
    // controller is built from both.
    CreationController controller{paths, taps};
    SongOnDisplay song{paths.songPath, 44};
    CreationSettings settings{1, 0, 0, 10};
    CreationObserver observer;
};

// The demo's taps, tapped afresh across the hour, write what the stored rhythm writes.
TEST_F(CreationControllerTest, ACaptureIsCreatedRebasedOntoItsStart) {
    taps.Load(stored);
    const CreationStatus fromStored = Create();
    EXPECT_EQ(fromStored.outcome, CreationStatus::Outcome::kCreated);
    EXPECT_EQ(fromStored.bars, 7);
    const FolderBytes expected = Written();
    for (const auto& [path, bytes] : expected) {
        std::filesystem::remove(path);
    }

    // A listening replayed across the hour should rebase to the same times as the stored table and
    // so produce identical files.
    Tap(TapClockValue(59, 59, 0), StoredTimes());
    EXPECT_TRUE(taps.HoldsUnusedTaps());
    const CreationStatus fromCapture = Create();
    EXPECT_EQ(fromCapture.bars, 7);
    EXPECT_TRUE(Written() == expected);
    EXPECT_EQ(taps.Beats(), stored);
    EXPECT_FALSE(taps.HoldsUnusedTaps());
    ASSERT_TRUE(controller.LastCreation());
    EXPECT_EQ(controller.LastCreation()->bars, 7);
    EXPECT_EQ(controller.LastCreation()->windowSamples, 2205);
    EXPECT_TRUE(controller.LastCreation()->directOctave);
}

TEST_F(CreationControllerTest, ThinningKeepsEveryOtherTapOnceThereAreEight) {
    // Nine taps at 1000 to 9000 after 100000. Thinning keeps 1000, 3000, 5000, 7000 and 9000,
    // rebased onto the start.
    Tap(100000, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000});
    const CreationStatus thinned = Thin();
    EXPECT_EQ(thinned.outcome, CreationStatus::Outcome::kThinned);
    EXPECT_EQ(thinned.tapsKept, 5);
    EXPECT_EQ(thinned.bars, controller.LastCreation()->bars);
    BeatTable expected{0, 1000, 3000, 5000, 7000, 9000};
    EXPECT_EQ(LoadBeatTable(paths.beatPath), expected);
    EXPECT_EQ(taps.Beats(), expected);
    // The next tap follows the last tap kept.
    clock.now = 100000 + 9500;
    taps.Tap();
    EXPECT_EQ(taps.Beats()[6], 9500);

    const FolderBytes before = Written();
    // With six taps held, thinning is refused with kTooFewTapsToThin and every file keeps its
    // bytes.
    const CreationStatus refused = Thin();
    EXPECT_EQ(refused.outcome, CreationStatus::Outcome::kTooFewTapsToThin);
    EXPECT_EQ(refused.tapsBefore, 6);
    EXPECT_TRUE(Written() == before);
}

// A failed creation or thinning changes no file and keeps every tap, unused: trying again
// after the cause is mended thins once.
TEST_F(CreationControllerTest, AFailureKeepsTheFilesAndTheTaps) {
    Tap(100000, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000});
    const BeatTable tapped = taps.Beats();
    const FolderBytes before = Written();
    const auto meter = ReadBytes(paths.meterPath);
    // The meter bytes are kept so the file can be restored later, showing that a retry succeeds.
    std::filesystem::remove(paths.meterPath);
    EXPECT_THROW(Create(), FileError);
    EXPECT_THROW(Thin(), FileError);
    EXPECT_TRUE(Written() == before);
    EXPECT_EQ(taps.Beats(), tapped);
    EXPECT_TRUE(taps.HoldsUnusedTaps());
    EXPECT_FALSE(controller.LastCreation());

    WriteBytes(paths.meterPath, meter);
    EXPECT_EQ(Thin().tapsKept, 5);
    EXPECT_EQ(LoadBeatTable(paths.beatPath), (BeatTable{0, 1000, 3000, 5000, 7000, 9000}));
}

TEST_F(CreationControllerTest, TheChosenAnalysisWrites) {
    taps.Load(stored);
    Create();
    const auto classic = ReadBytes(paths.notesPath);
    // Switching to kPrecise must change the notes file, so equal bytes would mean the choice was
    // ignored.
    controller.SetAnalysis(Analysis::kPrecise);
    Create();
    EXPECT_NE(ReadBytes(paths.notesPath), classic);
}

}  // namespace
}  // namespace voxmelo
