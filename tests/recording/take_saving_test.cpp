/*
 * Tests saving a spooled take as the work folder's song. In the first test, a take recorded over a
 * demo folder becomes the 16-bit song, the taps in count.bin put its bars at the take's bar
 * starts, and the meter is rewritten. The replaced song, beats and notes are kept byte for byte in
 * a separate folder. The spool is closed before saving, and saving runs under a WorkFolderLock.
 * Without a spool, saving throws InputError and leaves the song unchanged.
 */
#include "recording/take_saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bars/tap_values.h"
#include "fake_duplex.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/meter_file.h"
#include "recording/take_recorder.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo::recording {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class NoObserver final : public TakeObserver {
    void OnBlock(std::span<const float>, const TakeProgress&) override {}
};

TEST(TakeSaving, ATakeBecomesTheSongWithItsBarsAndTheOldSongIsKept) {
    testing::TempDir scratch;
    WriteDemoWorkFolder(scratch.path().string());
    const WorkPaths paths = BuildWorkPaths(scratch.path().string());
    EXPECT_FALSE(SongHasMusicData(paths));
    // Writing notes turns the demo into a song with music data, so the kept folder must hold notes
    // as well.
    std::ofstream(paths.notesPath) << std::string(200, '0');
    ASSERT_TRUE(SongHasMusicData(paths));
    const std::string oldSong = Contents(paths.songPath);
    const std::string oldBeats = Contents(paths.beatPath);
    const std::string oldNotes = Contents(paths.notesPath);

    const RecordingPlan plan{.tempo = 96, .beatsPerBar = 3, .countInBars = 1, .bars = 6};
    testing::FakeDuplex device(
        0.0, [](std::int64_t frame) { return frame % 100 < 50 ? 0.25f : -0.25f; });
    std::atomic<bool> stop{false};
    TakeOutcome outcome;
    {
        // The scope closes the spool before saving reads it.
        TakeSpool spool(paths, 44100);
        NoObserver none;
        outcome = RecordTake(device, plan, 0, spool, none, stop);
    }
    ASSERT_EQ(outcome.end, TakeEnd::kCompleted);
    SavedTake saved;
    {
        // The lock is held only for the save.
        const WorkFolderLock lock(paths);
        saved = SaveSpooledTake(paths, lock);
    }
    EXPECT_EQ(saved.song.frames, outcome.frames);
    EXPECT_EQ(saved.taps, 6);
    EXPECT_TRUE(saved.meterChanged);  // the demo is in 4/4
    EXPECT_EQ(StepsPerBar(LoadMeterByte(paths.meterPath)), 12);
    // The song is 44.1 kHz 16-bit mono, and its samples are the take's.
    const FileByteSource song(paths.songPath);
    const SampleData data = LocateSampleData(song);
    // Mono 16-bit means two bytes per frame, so the data size follows from the take's frame count.
    EXPECT_EQ(data.bytes, std::uint64_t(outcome.frames) * 2);
    // count.bin's taps put the analysis' bars where the take's bars start.
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const std::vector<double> starts = bars::BarStartsOfBeats(beats, 0);
    ASSERT_EQ(starts.size(), 6u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each bar found in the analysis must lie within 1 ms of the recorded bar start.
        EXPECT_NEAR(starts[i], outcome.facts.barStarts[i], 0.001) << i;
    }
    // The song it replaced is kept whole, with its rhythm and notes; the spool is gone.
    EXPECT_EQ(Contents(saved.keptFolder + "s_wave1.wav"), oldSong);
    EXPECT_EQ(Contents(saved.keptFolder + "count.bin"), oldBeats);
    EXPECT_EQ(Contents(saved.keptFolder + "voice1.bin"), oldNotes);
    EXPECT_FALSE(FindSpooledTake(paths));
    // HowToRestore must give two entries for the kept folder.
    EXPECT_EQ(HowToRestore(paths, saved.keptFolder).size(), 2u);
}

TEST(TakeSaving, NoTakeIsRefusedAndNothingChanges) {
    testing::TempDir scratch;
    WriteDemoWorkFolder(scratch.path().string());
    const WorkPaths paths = BuildWorkPaths(scratch.path().string());
    const std::string oldSong = Contents(paths.songPath);
    const WorkFolderLock lock(paths);
    // A fresh demo folder has no spool, so the save must throw before it touches the song.
    EXPECT_THROW(SaveSpooledTake(paths, lock), InputError);
    EXPECT_EQ(Contents(paths.songPath), oldSong);
}

}  // namespace
}  // namespace voxmelo::recording
