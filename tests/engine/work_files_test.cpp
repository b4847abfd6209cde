/*
 * These tests cover the work-folder files. They check where each file lives under a root and how
 * the beat table, click sample, settings and meter byte are read and written. They check that a
 * failed read raises FileError carrying the path and the system cause. AtomicFileWriter writes to
 * a temporary file and replaces the target only on commit. WorkFolderLock lets one run hold the
 * output folder at a time. Each test works in its own TempDir.
 */
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "temp_dir.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(WorkPaths, PutsTheEightFilesInTheirFolders) {
    // Inputs go under mftemp976 and outputs under mftemp977, directly below the given root.
    const WorkPaths paths = BuildWorkPaths("/r");
    EXPECT_EQ(paths.inDir, "/r/mftemp976/");
    EXPECT_EQ(paths.outDir, "/r/mftemp977/");
    EXPECT_EQ(paths.songPath, "/r/mftemp976/s_wave1.wav");
    EXPECT_EQ(paths.clickPath, "/r/mftemp976/oto2.wav");
    EXPECT_EQ(paths.settingsPath, "/r/mftemp976/settei.bin");
    EXPECT_EQ(paths.beatPath, "/r/mftemp977/count.bin");
    EXPECT_EQ(paths.notesPath, "/r/mftemp977/voice1.bin");
    EXPECT_EQ(paths.octavePath, "/r/mftemp977/voice2.bin");
    EXPECT_EQ(paths.mixPath, "/r/mftemp977/s_wave3.wav");
    EXPECT_EQ(paths.meterPath, "/r/mftemp977/sta.pmt");
}

// WINEPREFIX is checked first. Once it is unset, the root falls back to the .wine folder under
// HOME.
TEST(WorkPaths, DefaultRootIsTheWineDriveC) {
    ::setenv("WINEPREFIX", "/prefix", 1);
    EXPECT_EQ(DefaultWorkRoot(), "/prefix/drive_c");
    ::unsetenv("WINEPREFIX");
    ::setenv("HOME", "/home/singer", 1);
    EXPECT_EQ(DefaultWorkRoot(), "/home/singer/.wine/drive_c");
}

TEST(WorkFiles, BeatTableIsLittleEndianAndShortFilesFillOnlyWhatTheyHold) {
    TempDir dir;
    // Entry 0 = 0x01020304, entry 1 = -1, then two bytes of entry 2.
    WriteBytes(dir.File("count.bin"), {4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x20});
    // Entries are read as little-endian 32-bit values. The two leftover bytes 0x10, 0x20 give
    // entry 2 the value 0x2010, and every later entry stays zero.
    const BeatTable beats = LoadBeatTable(dir.File("count.bin"));
    EXPECT_EQ(beats[0], 0x01020304);
    EXPECT_EQ(beats[1], -1);
    EXPECT_EQ(beats[2], 0x2010);
    for (int i = 3; i < kBeatEntries; ++i) {
        EXPECT_EQ(beats[i], 0) << i;
    }
}

TEST(WorkFiles, BeatTableRoundTripsThroughCountBin) {
    TempDir dir;
    BeatTable beats{};
    for (int i = 0; i < kBeatEntries; ++i) {
        beats[i] = i * 1000 - 7;
    }
    SaveBeatTable(dir.File("count.bin"), beats);
    // The file is 4 bytes per entry for the whole table.
    EXPECT_EQ(ReadBytes(dir.File("count.bin")).size(), 384u);
    EXPECT_EQ(LoadBeatTable(dir.File("count.bin")), beats);
}

TEST(WorkFiles, ClickSoundStartsAtByte56) {
    TempDir dir;
    // The bytes before offset 56 are 0xAA filler that must not appear in the sample. Sample bytes
    // beyond the file's end read as zero.
    std::vector<std::uint8_t> file(56 + 10, 0xAA);
    for (int i = 0; i < 10; ++i) {
        file[56 + i] = static_cast<std::uint8_t>(i + 1);
    }
    WriteBytes(dir.File("oto2.wav"), file);
    const ClickSample click = LoadClickSample(dir.File("oto2.wav"));
    EXPECT_EQ(click[0], 1);
    EXPECT_EQ(click[9], 10);
    EXPECT_EQ(click[10], 0);
    EXPECT_EQ(click[kClickSampleBytes - 1], 0);
}

TEST(WorkFiles, SettingsRoundTripAndShortFilesReadAsZero) {
    TempDir dir;
    WriteBytes(dir.File("settei.bin"), {150, 7});
    // A two-byte file fills the first two of the six settings bytes and leaves the rest zero.
    EXPECT_EQ(LoadSettings(dir.File("settei.bin")), (SettingsBytes{150, 7, 0, 0, 0, 0}));
    SaveSettings(dir.File("settei.bin"), {1, 2, 3, 255, 0, 1});
    EXPECT_EQ(ReadBytes(dir.File("settei.bin")), (std::vector<std::uint8_t>{1, 2, 3, 255, 0, 1}));
}

TEST(WorkFiles, MeterFileGivesItsFirstByteOrNothingWhenEmpty) {
    TempDir dir;
    WriteBytes(dir.File("sta.pmt"), {});
    // An empty meter file gives nullopt, which StepsPerBar turns into 16 steps.
    EXPECT_EQ(LoadMeterByte(dir.File("sta.pmt")), std::nullopt);
    WriteBytes(dir.File("sta.pmt"), {7, 0});
    EXPECT_EQ(LoadMeterByte(dir.File("sta.pmt")), 7);
}

TEST(WorkFiles, MissingFileNamesTheFileAndTheCause) {
    TempDir dir;
    try {
        LoadBeatTable(dir.File("count.bin"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), dir.File("count.bin"));
        EXPECT_EQ(error.cause(), "No such file or directory");
    }
}

// A source that knows only how to read: its size is found by probing.
class ReadOnlySource final : public ByteSource {
  public:
    // bytes_ is declared before inner_, so it is filled before inner_ is built from it.
    explicit ReadOnlySource(std::size_t size) : bytes_(size, 1), inner_(bytes_) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        return inner_.ReadAt(offset, out);
    }

  private:
    std::vector<std::uint8_t> bytes_;
    MemoryByteSource inner_;
};

TEST(ByteSource, TheSizeOfASourceThatDoesNotTellIsFoundByProbing) {
    // The sizes cover empty and tiny sources, both sides of 65536, and one large source.
    for (const std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 1000u, 65536u, 65537u, 1234567u}) {
        EXPECT_EQ(ReadOnlySource(size).Size(), size);
    }
}

TEST(AtomicFile, WithoutCommitThePreviousContentStaysAndNoTemporaryIsLeft) {
    TempDir dir;
    const std::string path = dir.File("voice1.bin");
    WriteBytes(path, {1, 2, 3});
    {
        // The writer goes out of scope without Commit.
        AtomicFileWriter writer(path);
        writer.Write(std::vector<std::uint8_t>{9, 9});
    }
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
}

// What a killed run left is removed; the files of a run still going, and anything else, stay.
TEST(AtomicFile, CommitReplacesTheFileAndRemovesOnlyLeftoversOfEndedRuns) {
    TempDir dir;
    const std::string path = dir.File("voice1.bin");
    // Leftover names take the form .name.pid-n.partial. One left by an ended process is removed
    // even though it belongs to a different target, count.bin.
    const std::string ended =
        ".count.bin." + std::to_string(testing::EndedProcessId()) + "-3.partial";
    // The parent process is still alive, so this leftover counts as a running run's and must stay.
    const std::string running = ".voice1.bin." + std::to_string(::getppid()) + "-0.partial";
    // These names do not match the pattern: one has no pid part, one has a non-numeric pid, and
    // one lacks the leading dot. All three must survive.
    const std::vector<std::string> others = {".voice1.bin.partial", ".notes.12x-1.partial",
                                             "voice1.bin.1-1.partial"};
    for (const auto& name : others) {
        WriteBytes(dir.File(name), {7});
    }
    WriteBytes(dir.File(ended), {7, 7, 7, 7, 7});
    WriteBytes(dir.File(running), {7});
    WriteFileAtomically(path, std::vector<std::uint8_t>{4, 5});
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(std::filesystem::exists(dir.File(ended)));
    EXPECT_TRUE(std::filesystem::exists(dir.File(running)));
    for (const auto& name : others) {
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    }
}

TEST(AtomicFile, TwoWritersOfOneFileNeverShareATemporaryFile) {
    TempDir dir;
    const std::string path = dir.File("s_wave3.wav");
    AtomicFileWriter first(path);
    AtomicFileWriter second(path);
    // Each writer has its own temporary file, so the commit made last decides the content.
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    first.Write(std::vector<std::uint8_t>{1, 1});
    second.Write(std::vector<std::uint8_t>{2, 2, 2});
    second.Commit();
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{2, 2, 2}));
    first.Commit();
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 1}));
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
}

TEST(WorkFolderLock, OneHolderAtATime) {
    TempDir root;
    const WorkPaths paths = BuildWorkPaths(root.path().string());
    // The lock needs the output folder to exist, as the next test shows.
    std::filesystem::create_directories(paths.outDir);
    std::optional<WorkFolderLock> held(paths);
    try {
        // A zero wait fails at once with WorkFolderBusy naming the output folder.
        const WorkFolderLock second(paths, std::chrono::milliseconds(0));
        ADD_FAILURE() << "taken twice";
    } catch (const WorkFolderBusy& busy) {
        EXPECT_EQ(busy.folder(), paths.outDir);
        EXPECT_EQ(std::string(busy.what()),
                  "another run is working on " + paths.outDir + "; try again once it has finished");
    }
    // A waiting run gets the folder once the holder lets go.
    std::jthread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.reset();
    });
    // The temporary lock is taken and released within this one statement.
    EXPECT_NO_THROW(WorkFolderLock(paths, std::chrono::seconds(30)));
}

TEST(WorkFolderLock, AMissingFolderIsNamed) {
    TempDir root;
    const WorkPaths paths = BuildWorkPaths(root.path().string());
    try {
        // The output folder was never created here, so taking the lock fails with ENOENT on that
        // folder.
        const WorkFolderLock lock(paths);
        ADD_FAILURE() << "locked";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), paths.outDir);
        EXPECT_EQ(error.cause(), std::strerror(ENOENT));
    }
}

TEST(AtomicFile, MissingFolderIsAFileError) {
    TempDir dir;
    // The folder absent does not exist, so the write cannot create its temporary file there.
    EXPECT_THROW(WriteFileAtomically(dir.File("absent/count.bin"), std::vector<std::uint8_t>{1}),
                 FileError);
}

}  // namespace
}  // namespace voxmelo
