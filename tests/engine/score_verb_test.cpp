// voxmelo-cli score: what it refuses, and that it never writes over the work files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;

TEST(ScoreVerb, RefusesWhatItCannotWriteAndKeepsEveryFile) {
    TempDir scratch;
    const std::string root = scratch.File("root");
    ASSERT_EQ(RunCli(scratch, "demo --quiet " + root).exitCode, 0);
    const WorkPaths paths = BuildWorkPaths(root);

    const CliRun beforeCreating =
        RunCli(scratch, "score --root " + root + " -o " + scratch.File("early.musicxml"));
    EXPECT_EQ(beforeCreating.exitCode, 1);
    EXPECT_NE(beforeCreating.err.find(paths.notesPath), std::string::npos) << beforeCreating.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.File("early.musicxml")));

    ASSERT_EQ(RunCli(scratch, "create --quiet --root " + root).exitCode, 0);
    const CliRun wrongEnding =
        RunCli(scratch, "score --root " + root + " -o " + scratch.File("song.pdf"));
    EXPECT_EQ(wrongEnding.exitCode, 2);
    EXPECT_NE(wrongEnding.err.find("FILE.musicxml"), std::string::npos) << wrongEnding.err;

    // A score named like one but linked to the song is the song: refused, the song kept.
    const auto song = ReadBytes(paths.songPath);
    const std::string link = scratch.File("song.musicxml");
    std::filesystem::create_symlink(paths.songPath, link);
    const CliRun overSong = RunCli(scratch, "score --root " + root + " -o " + link);
    EXPECT_EQ(overSong.exitCode, 1);
    EXPECT_TRUE(overSong.err.starts_with(link + ": ")) << overSong.err;
    EXPECT_EQ(ReadBytes(paths.songPath), song);

    const CliRun written =
        RunCli(scratch, "score --root " + root + " -o " + scratch.File("demo.mxl"));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.err, "12 notes in 7 bars written to " + scratch.File("demo.mxl") + "\n");
    const auto mxl = ReadBytes(scratch.File("demo.mxl"));
    ASSERT_GT(mxl.size(), 38u);
    // A zip whose first file is the stored mime type, as the container format asks.
    EXPECT_EQ(std::string(mxl.begin() + 30, mxl.begin() + 38), "mimetype");
}

}  // namespace
}  // namespace voxmelo
