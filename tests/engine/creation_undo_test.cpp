// Undoing a creation: the files it replaced come back byte for byte, and a second undo brings
// the creation's files back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "creationundo/creation_undo.h"
#include "musicfiles/demo_work_folder.h"
#include "notemodel/music_data_files.h"
#include "notemodel/note_edits.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;

using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

// Every work file of both folders, the kept set and the lock file left out.
Snapshot WorkFiles(const std::string& root) {
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && path.find(".voxmelo") == std::string::npos) {
            files[path] = ReadBytes(path);
        }
    }
    return files;
}

// The demo melody twice: fourteen bars, one tap each, so that it can be thinned.
std::string LongDemo(const TempDir& scratch) {
    const std::string root = scratch.File("root");
    DemoSong song = StandardDemoSong();
    const auto melody = song.melody;
    song.melody.insert(song.melody.end(), melody.begin(), melody.end());
    WriteDemoWorkFolder(root, song);
    return root;
}

TEST(CreationUndo, UndoAndRedoGiveBackEachSetByteForByte) {
    const struct {
        const char* name;
        const char* before;  // what made the set in place, if anything
        const char* run;
    } cases[] = {
        {"a creation", "create -q", "create -q --analysis precise"},
        {"a thinning", "create -q", "thin -q"},
        {"the first creation", nullptr, "create -q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const std::string root = LongDemo(scratch);
        const std::string onRoot = " --root " + root;
        if (c.before) {
            ASSERT_EQ(RunCli(scratch, c.before + onRoot).exitCode, 0);
        }
        const Snapshot earlier = WorkFiles(root);
        const CliRun run = RunCli(scratch, c.run + onRoot);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Snapshot later = WorkFiles(root);
        ASSERT_NE(later, earlier);

        for (const Snapshot* expected : {&earlier, &later, &earlier}) {
            const CliRun undo = RunCli(scratch, "undo" + onRoot);
            EXPECT_EQ(undo.exitCode, 0) << undo.err;
            EXPECT_EQ(WorkFiles(root), *expected);
        }
    }
}

TEST(CreationUndo, NothingToUndoIsSaidAndChangesNothing) {
    TempDir scratch;
    const std::string root = LongDemo(scratch);
    const Snapshot before = WorkFiles(root);
    const CliRun undo = RunCli(scratch, "undo --root " + root);
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_NE(undo.err.find("mftemp977/: keeps no earlier creation"), std::string::npos)
        << undo.err;
    EXPECT_EQ(WorkFiles(root), before);
    EXPECT_FALSE(CanUndoCreation(BuildWorkPaths(root)));
}

// Edits opened before an undo are not saved over the set it put back.
TEST(CreationUndo, NoteEditsOpenedBeforeAnUndoAreNotSavedOverIt) {
    TempDir scratch;
    const std::string root = LongDemo(scratch);
    ASSERT_EQ(RunCli(scratch, "create -q --root " + root).exitCode, 0);
    ASSERT_EQ(RunCli(scratch, "create -q --analysis precise --root " + root).exitCode, 0);
    const WorkPaths paths = BuildWorkPaths(root);
    MusicDataFiles files(paths);
    NoteModel model = files.Load();
    Delete(model, 0, 1)->Do(model);
    UndoLastCreation(paths);
    const Snapshot undone = WorkFiles(root);
    EXPECT_THROW(files.Save(model), InputError);
    EXPECT_EQ(WorkFiles(root), undone);
}

}  // namespace
}  // namespace voxmelo
