// Every verb that writes a file the user names, against every file and folder of both work
// folders (by name, through a link, through "..", not made yet), standard output and a closed
// standard output: refused with every work file unchanged, or written where it belongs.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::CliRun;
using testing::ReadBytes;
using testing::RunCommand;
using testing::TempDir;

// A demo folder under a Wine prefix of its own (so that `notes`, which takes no --root, guards
// it too), created twice so that a set is kept for an undo.
class OutputGuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = prefix.File("drive_c");
        ASSERT_EQ(Cli("demo -q " + root).exitCode, 0);
        paths = BuildWorkPaths(root);
        ASSERT_EQ(Cli("create -q --root " + root).exitCode, 0);
        ASSERT_EQ(Cli("create -q --root " + root).exitCode, 0);
        ASSERT_TRUE(fs::is_directory(paths.outDir + ".voxmelo-undo"));
        fs::copy_file(paths.songPath, scratch.File("left.wav"));
        fs::copy_file(paths.songPath, scratch.File("right.wav"));
    }

    // redirect applies to the program alone, inside what RunCommand catches.
    CliRun Cli(const std::string& args, const std::string& redirect = "") const {
        return RunCommand(scratch, "{ WINEPREFIX=" + prefix.path().string() + " " + VOXMELO_CLI +
                                       " " + args + redirect + "; }");
    }

    // Every verb that writes a named file, with {} where the output goes.
    std::vector<std::string> Verbs() const {
        const std::string r = " --root " + root;
        return {"music -q" + r + " -o {}",
                "midi -q" + r + " -o {}",
                "midi -q --as-sung" + r + " -o {}",
                "render-notes -q" + r + " -o {}",
                "notes -q " + scratch.File("left.wav") + " -o {}",
                "merge -q" + r + " " + scratch.File("left.wav") + " " + scratch.File("right.wav") +
                    " {}"};
    }

    static std::string With(std::string verb, const std::string& out) {
        verb.replace(verb.find("{}"), 2, out);
        return verb;
    }

    // Every entry of both work folders, folders included, with its content.
    std::map<std::string, Bytes> Snapshot() const {
        std::map<std::string, Bytes> files;
        for (const std::string& folder : {paths.inDir, paths.outDir}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                files[entry.path().string()] =
                    entry.is_regular_file() ? ReadBytes(entry.path().string()) : Bytes{};
            }
        }
        return files;
    }

    TempDir prefix;
    TempDir scratch;
    std::string root;
    WorkPaths paths;
};

// One verb a case, so that each stays short on a loaded machine.
class EveryVerb : public OutputGuardTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryVerb, NeverWritesIntoAWorkFolderByAnyPath) {
    const std::string undo = paths.outDir + ".voxmelo-undo";
    const std::vector<std::string> existing = {paths.songPath,
                                               paths.clickPath,
                                               paths.settingsPath,
                                               paths.beatPath,
                                               paths.notesPath,
                                               paths.octavePath,
                                               paths.mixPath,
                                               paths.meterPath,
                                               paths.placedBarsPath,
                                               undo,
                                               undo + "/count.bin",
                                               undo + "/voice1.bin",
                                               paths.outDir + ".voxmelo.lock",
                                               paths.inDir,
                                               paths.outDir};
    std::vector<std::string> targets;
    for (const std::string& file : existing) {
        std::string name = file;
        while (name.size() > 1 && name.back() == '/') {
            name.pop_back();
        }
        targets.push_back(name);
        // Through a link beside the scratch files.
        const std::string link = scratch.File("link-" + std::to_string(targets.size()));
        fs::create_symlink(name, link);
        targets.push_back(link);
        // Through "..": into the other folder and back.
        const fs::path relative = fs::path(name).lexically_relative(root);
        targets.push_back(paths.inDir + "../" + relative.string());
    }
    // Names not made yet, in each folder, in the kept set, and behind a dangling link.
    for (const std::string& fresh :
         {paths.outDir + "new.out", paths.inDir + "new.out", undo + "/new.out"}) {
        targets.push_back(fresh);
        const std::string link = scratch.File("dangling-" + std::to_string(targets.size()));
        fs::create_symlink(fresh, link);
        targets.push_back(link);
    }
    // A folder of the work folder reached through a link to its parent.
    const std::string rootLink = scratch.File("root-link");
    fs::create_symlink(root, rootLink);
    targets.push_back(rootLink + "/mftemp977/count.bin");
    targets.push_back(rootLink + "/mftemp977/not-yet.mid");

    const auto before = Snapshot();
    const std::string verb = Verbs()[std::size_t(GetParam())];
    for (const std::string& target : targets) {
        SCOPED_TRACE(With(verb, target));
        const CliRun run = Cli(With(verb, target));
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind(target + ": ", 0), 0u) << run.err;
        ASSERT_EQ(Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(OutputGuard, EveryVerb, ::testing::Range(0, 6));

// A bind mount shows the work folder under another name; the guard knows it by its identity.
TEST_F(OutputGuardTest, ABindMountOfTheWorkFolderIsTheWorkFolder) {
    const std::string mountPoint = scratch.File("mounted");
    fs::create_directory(mountPoint);
    if (::mount(root.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "this system does not let the test bind-mount a folder";
    }
    const auto before = Snapshot();
    for (const std::string& verb : Verbs()) {
        for (const std::string& target :
             {mountPoint + "/mftemp977/count.bin", mountPoint + "/mftemp977/new.out",
              mountPoint + "/mftemp976/s_wave1.wav"}) {
            SCOPED_TRACE(With(verb, target));
            const CliRun run = Cli(With(verb, target));
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(Snapshot(), before);
        }
    }
    ::umount(mountPoint.c_str());
}

TEST_F(OutputGuardTest, OutputsOutsideTheWorkFoldersAndStandardOutputAreWritten) {
    const auto before = Snapshot();
    int n = 0;
    for (const std::string& verb : Verbs()) {
        SCOPED_TRACE(verb);
        const std::string out = scratch.File("out-" + std::to_string(++n));
        CliRun run = Cli(With(verb, out));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_GT(ReadBytes(out).size(), 10u);
        // "-" is standard output for every verb, never a file named "-".
        run = Cli(With(verb, "-"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), ReadBytes(out));
        EXPECT_FALSE(fs::exists(scratch.File("-")));
    }
    EXPECT_EQ(Snapshot(), before);
}

// With standard output closed the lock file once took its number, and `midi -o -` wrote the
// MIDI file into it; `create` committed its set and then failed.
TEST_F(OutputGuardTest, AClosedStandardOutputIsRefusedBeforeAnythingIsWritten) {
    const std::string r = " --root " + root;
    std::vector<std::string> runs;
    for (const std::string& verb : Verbs()) {
        runs.push_back(With(verb, "-"));
    }
    for (const char* printing : {"music", "create", "thin", "check", "bars --follow 4"}) {
        runs.push_back(std::string(printing) + " -q" + r);
    }
    runs.push_back("notes -q " + scratch.File("left.wav"));
    const auto before = Snapshot();
    for (const std::string& args : runs) {
        SCOPED_TRACE(args);
        const CliRun run = Cli(args, " >&-");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("standard output: is closed"), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(), before);
    }
    // Closed standard error loses the progress line and nothing else.
    EXPECT_EQ(Cli("create" + r, " 2>&-").exitCode, 0);
}

}  // namespace
}  // namespace voxmelo
