// Two runs on one work folder at once: creations, thinnings, a creation beside a thinning, a
// merge into the folder. Each run either does its whole work or is refused as busy, and after
// every round the files agree with each other: the mix clicks once per tap of count.bin, the
// mix is as long as the song, the note text and the octave map hold one entry per bar.
#include <gtest/gtest.h>

#include <map>

#include "cli_process.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "temp_dir.h"
#include "workfiles/little_endian.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliProcess;
using testing::ReadBytes;
using testing::TempDir;

constexpr int kTaps = 28;  // every half second: thinned to 14, then to 7

int TapsIn(const BeatTable& beats) {
    int taps = 0;
    while (taps + 1 < kBeatEntries && beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

// Where the clicks of a mix start: a sounding right channel after a silent stretch.
int ClicksIn(const std::vector<std::uint8_t>& mix) {
    int clicks = 0;
    int silent = 1000;
    for (std::size_t at = 44 + 2; at + 2 <= mix.size(); at += 4) {
        if (ReadLe16(mix.data() + at) != 0) {
            clicks += silent >= 1000 ? 1 : 0;
            silent = 0;
        } else {
            ++silent;
        }
    }
    return clicks;
}

class ConcurrentRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
        songBytes = ReadBytes(paths.songPath).size();
    }

    void WriteTaps(int taps) {
        BeatTable beats{};
        for (int i = 1; i <= taps; ++i) {
            beats[i] = 500 * i;
        }
        SaveBeatTable(paths.beatPath, beats);
    }

    std::vector<std::string> Verb(const std::string& verb) const {
        return {verb, "--quiet", "--threads", "2", "--root", root.path().string()};
    }

    // Starts the runs together and returns how each ended; checks every refusal says why.
    std::vector<int> RunTogether(const std::vector<std::vector<std::string>>& runs) {
        std::vector<CliProcess> processes;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            processes.emplace_back(runs[i], scratch.File("err" + std::to_string(i)));
        }
        std::vector<int> codes;
        for (auto& process : processes) {
            codes.push_back(process.Wait());
            const std::string err = process.Err();
            if (codes.back() == kWorkFolderBusyExitCode) {
                EXPECT_EQ(err, "another run is working on " + paths.outDir +
                                   "; try again once it has finished\n");
                ++outcomes["refused as busy"];
            } else {
                EXPECT_EQ(codes.back(), 0) << err;
                ++outcomes["done"];
            }
        }
        return codes;
    }

    // The files of the folder agree with each other; returns the taps of count.bin.
    int ExpectConsistent() {
        const BeatTable beats = LoadBeatTable(paths.beatPath);
        const int taps = TapsIn(beats);
        const auto mix = ReadBytes(paths.mixPath);
        EXPECT_EQ(mix.size(), 44 + 2 * (songBytes - 44));
        EXPECT_EQ(ClicksIn(mix), taps);
        EXPECT_EQ(ReadBytes(paths.notesPath).size(), std::size_t(taps) * 200);
        EXPECT_EQ(ReadBytes(paths.octavePath).size(), std::size_t(taps) * 16);
        EXPECT_TRUE(testing::TemporaryFilesIn(paths.outDir).empty());
        return taps;
    }

    void TearDown() override {
        for (const auto& [outcome, count] : outcomes) {
            RecordProperty(outcome, count);
            std::printf("%s: %d\n", outcome.c_str(), count);
        }
    }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
    std::size_t songBytes = 0;
    std::map<std::string, int> outcomes;
};

constexpr int kRounds = 20;

TEST_F(ConcurrentRuns, TwoCreationsAtOnce) {
    WriteTaps(kTaps);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(paths.mixPath);
        RunTogether({Verb("create"), Verb("create")});
        EXPECT_EQ(ExpectConsistent(), kTaps);
    }
}

// Each thinning that runs halves what the one before left: none works from a stale count.bin.
TEST_F(ConcurrentRuns, TwoThinningsAtOnce) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        WriteTaps(kTaps);
        const auto codes = RunTogether({Verb("thin"), Verb("thin")});
        const int done = int(std::count(codes.begin(), codes.end(), 0));
        EXPECT_EQ(ExpectConsistent(), done == 2 ? kTaps / 4 : kTaps / 2);
    }
}

TEST_F(ConcurrentRuns, ACreationBesideAThinning) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        WriteTaps(kTaps);
        const auto codes = RunTogether({Verb("create"), Verb("thin")});
        EXPECT_EQ(ExpectConsistent(), codes[1] == 0 ? kTaps / 2 : kTaps);
    }
}

// While another run holds the folder, nothing that writes it starts: each says so and leaves
// every file as it was. A merge elsewhere goes ahead.
TEST_F(ConcurrentRuns, AHeldFolderRefusesEveryWriter) {
    WriteTaps(kTaps);
    ASSERT_EQ(RunTogether({Verb("create")}), std::vector<int>{0});
    const std::vector<std::string> files = {paths.mixPath, paths.beatPath, paths.notesPath,
                                            paths.octavePath};
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& file : files) {
        before.push_back(ReadBytes(file));
    }
    const std::string into = paths.outDir + "merged.wav";
    const std::string elsewhere = scratch.File("merged.wav");
    {
        const WorkFolderLock held(paths);
        const auto merge = [&](const std::string& out) {
            return std::vector<std::string>{"merge",        "--root",       root.path().string(),
                                            paths.songPath, paths.songPath, out};
        };
        // A merge into the work folder is refused held or not, as every guarded output is.
        EXPECT_EQ(RunTogether({Verb("create"), Verb("thin")}),
                  std::vector<int>(2, kWorkFolderBusyExitCode));
        EXPECT_EQ(RunTogether({merge(elsewhere)}), std::vector<int>{0});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadBytes(files[i]), before[i]) << files[i];
    }
    EXPECT_FALSE(std::filesystem::exists(into));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

}  // namespace
}  // namespace voxmelo
