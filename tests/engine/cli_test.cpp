/*
 * Runs voxmelo-cli on a fresh demo folder in each test and checks exit codes, the exact text on
 * standard output and standard error, and which work files a run writes or leaves alone. SetUp
 * runs only demo, not create, so the mix and the notes file are absent until a test's own run
 * creates them. Exit code 1 marks a refused input and 2 a usage error, and the usage cases also
 * check that the mix is unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "res/song_check_texts.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;
using testing::WriteBytes;

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RunCli(scratch, "demo " + root.path().string()).exitCode, 0);
        paths = BuildWorkPaths(root.path().string());
    }
    std::string RootOption() const { return "--root " + root.path().string(); }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

TEST_F(CliTest, CreatePrintsTheNoteText) {
    const CliRun run = RunCli(scratch, "create --quiet " + RootOption());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 30), "M1\nO5C2O5G2\nO5A2O5G4CN\n*ZZ\nM1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(paths.notesPath).size(), 1400u);
}

TEST_F(CliTest, CheckPrintsLengthAndOffset) {
    const CliRun run = RunCli(scratch, "check " + RootOption());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "length " + std::to_string(ReadBytes(paths.songPath).size()) + ", data offset 44\n");
}

TEST_F(CliTest, RefusedSongWritesNothing) {
    WriteBytes(paths.songPath, testing::MonoWav(1000, 1000));
    for (const char* verb : {"check", "create"}) {
        const CliRun run = RunCli(scratch, std::string(verb) + " " + RootOption());
        EXPECT_EQ(run.exitCode, 1) << verb;
        EXPECT_EQ(run.err, paths.songPath + ": " + strings::kSongTooShortCli + "\n") << verb;
    }
    EXPECT_FALSE(std::filesystem::exists(paths.mixPath));
    EXPECT_FALSE(std::filesystem::exists(paths.notesPath));
}

TEST_F(CliTest, MissingWorkFileIsOneLineNamingIt) {
    for (const std::string* path : {&paths.beatPath, &paths.clickPath, &paths.settingsPath}) {
        const auto kept = ReadBytes(*path);
        std::filesystem::remove(*path);
        const CliRun run = RunCli(scratch, "create " + RootOption());
        EXPECT_NE(run.exitCode, 0) << *path;
        EXPECT_EQ(run.err, *path + ": No such file or directory\n");
        WriteBytes(*path, kept);
    }
    EXPECT_FALSE(std::filesystem::exists(paths.mixPath));
}

TEST_F(CliTest, ThinHalvesTheRhythmAndCreates) {
    // The demo has seven taps: too few to thin, and a script must not take that for success.
    CliRun run = RunCli(scratch, "thin " + RootOption());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("fewer than eight taps"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(paths.mixPath));

    std::vector<std::uint8_t> count(384);
    for (int i = 1; i <= 8; ++i) {
        WriteLe32(count.data() + 4 * i, static_cast<std::uint32_t>(500 + 1000 * i));
    }
    WriteBytes(paths.beatPath, count);
    run = RunCli(scratch, "thin --quiet " + RootOption());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto saved = ReadBytes(paths.beatPath);
    EXPECT_EQ(ReadLe32(saved.data() + 4 * 2), 3500u);
    EXPECT_EQ(ReadLe32(saved.data() + 4 * 5), 0u);
    EXPECT_EQ(ReadBytes(paths.notesPath).size(), 4u * 200);
}

TEST_F(CliTest, MergeAndUsageErrors) {
    const std::string out = scratch.File("merged.wav");
    CliRun run = RunCli(scratch, "merge " + paths.songPath + " " + paths.songPath + " " + out);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(out).size(), 44 + 2 * (ReadBytes(paths.songPath).size() - 44));

    run = RunCli(scratch, "merge " + paths.songPath);
    EXPECT_EQ(run.exitCode, 2);
    run = RunCli(scratch, "sing");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown verb sing"), std::string::npos);
    run = RunCli(scratch, "create --root");
    EXPECT_EQ(run.exitCode, 2);
}

// A command line that says more than the verb takes, or names no folder, is refused before
// anything is read or written.
TEST_F(CliTest, ExtraArgumentsAndAnEmptyRootAreUsageErrors) {
    const auto mixBefore = ReadBytes(paths.mixPath);
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"create " + RootOption() + " junk", "create takes no arguments; junk is one too many"},
        {"thin junk " + RootOption(), "thin takes no arguments; junk is one too many"},
        {"check " + RootOption() + " a b", "check takes no arguments; a is one too many"},
        {"create --root ''", "--root needs a folder, not an empty name"},
        {"create " + RootOption() + " --loud", "unknown option --loud"},
        {"merge a.wav b.wav c.wav d.wav", "merge needs IN1 IN2 OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCli(scratch, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(paths.mixPath), mixBefore);
}

}  // namespace
}  // namespace voxmelo
