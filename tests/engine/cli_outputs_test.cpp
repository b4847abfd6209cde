// What voxmelo-cli writes, and what it never writes: no verb replaces its inputs or another work
// file (also through links), every failure is reported as one, and results go to standard
// output, pipes and devices as well as to files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "cli_run.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/little_endian.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::RunCommand;
using testing::TempDir;
using testing::WriteBytes;

// A demo work folder with its music data created.
class CliOutputsTest : public ::testing::Test {
  protected:
    // Runs demo first, then derives the paths from the folder it made and runs create. Every test
    // therefore starts from a folder on which create has already succeeded.
    void SetUp() override {
        ASSERT_EQ(RunCli(scratch, "demo -q " + root.path().string()).exitCode, 0);
        paths = BuildWorkPaths(root.path().string());
        ASSERT_EQ(RunCli(scratch, "create -q" + Root()).exitCode, 0);
    }
    // Begins with a space so it can be appended straight onto a verb and its options, as in
    // "create -q" + Root().
    std::string Root() const { return " --root " + root.path().string(); }
    // These eight work files are the ones each refusal test compares before and after a run. An
    // output path outside this list is not covered by Snapshot.
    std::vector<std::string> WorkFiles() const {
        return {paths.songPath,  paths.clickPath,  paths.settingsPath, paths.beatPath,
                paths.notesPath, paths.octavePath, paths.mixPath,      paths.meterPath};
    }
    // Maps each work file path to its bytes. Comparing two snapshots with == catches any file
    // whose contents changed between them.
    std::map<std::string, Bytes> Snapshot() const {
        std::map<std::string, Bytes> files;
        for (const std::string& file : WorkFiles()) {
            files[file] = ReadBytes(file);
        }
        return files;
    }
    // Covers the input folder, the output folder and scratch. A run, refused or not, must leave no
    // temporary file behind.
    bool NoTemporaryFiles() const {
        return testing::TemporaryFilesIn(paths.inDir).empty() &&
               testing::TemporaryFilesIn(paths.outDir).empty() &&
               testing::TemporaryFilesIn(scratch.path().string()).empty();
    }
    // Writes a fresh zero-filled 384-byte count file with the taps from slot 1 (offset 4) on. Slot
    // 0 and every slot after the last tap stay zero, so {1000, 3000} fills offsets 4 and 8 only.
    void SetTaps(const std::vector<std::int32_t>& taps) const {
        Bytes count(384);
        for (std::size_t i = 0; i < taps.size(); ++i) {
            WriteLe32(count.data() + 4 * (i + 1), static_cast<std::uint32_t>(taps[i]));
        }
        WriteBytes(paths.beatPath, count);
    }
    // The demo's taps with one more bar at the end: the music data now has a bar too few.
    void AddATap() const {
        // The walk starts at slot 1 and goes on while the next slot is nonzero, so last ends on
        // the final tap as long as slot 1 holds one.
        auto count = ReadBytes(paths.beatPath);
        int last = 1;
        while (ReadLe32(count.data() + 4 * (last + 1)) != 0) {
            ++last;
        }
        // Appends a tap 2000 ms after the last one. With taps 1000 and 3000 in slots 1 and 2, slot
        // 3 becomes 5000.
        WriteLe32(count.data() + 4 * (last + 1), ReadLe32(count.data() + 4 * last) + 2000);
        WriteBytes(paths.beatPath, count);
    }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

// `notes SONG -o SONG` turned the song into a CSV; midi and render-notes wrote over the rhythm,
// the note text or the song, and all exited 0.
TEST_F(CliOutputsTest, NoVerbReplacesItsInputsOrAnotherWorkFile) {
    // The links live in scratch, outside the work folder, so the CLI must follow them to the work
    // file they reach.
    const std::string symlinkToSong = scratch.File("song-link.wav");
    const std::string hardLinkToSong = scratch.File("song-hard.wav");
    const std::string symlinkToNotes = scratch.File("notes-link.mid");
    const std::string hardLinkToSettings = scratch.File("settings-hard.wav");
    // Symlinks name a work file, while hard links share the file itself. Both kinds are made, for
    // the song and for the notes or settings.
    ASSERT_EQ(::symlink(paths.songPath.c_str(), symlinkToSong.c_str()), 0);
    ASSERT_EQ(::link(paths.songPath.c_str(), hardLinkToSong.c_str()), 0);
    ASSERT_EQ(::symlink(paths.notesPath.c_str(), symlinkToNotes.c_str()), 0);
    ASSERT_EQ(::link(paths.settingsPath.c_str(), hardLinkToSettings.c_str()), 0);
    const std::string& song = paths.songPath;
    struct Case {
        std::string args;
        std::string output;
    };
    // In each case, output is the path the error must start with: the name as given on the command
    // line, not the file it resolves to. The last case reaches a file through the output folder
    // and '..'.
    const Case cases[] = {
        {"notes " + song + " -o " + song, song},
        {"notes " + song + " -o " + symlinkToSong, symlinkToSong},
        {"notes " + song + " -o " + hardLinkToSong, hardLinkToSong},
        {"midi" + Root() + " -o " + paths.songPath, paths.songPath},
        {"midi" + Root() + " -o " + paths.beatPath, paths.beatPath},
        {"midi" + Root() + " -o " + symlinkToNotes, symlinkToNotes},
        {"midi --as-sung" + Root() + " -o " + paths.meterPath, paths.meterPath},
        {"render-notes" + Root() + " -o " + paths.beatPath, paths.beatPath},
        {"render-notes" + Root() + " -o " + paths.notesPath, paths.notesPath},
        {"render-notes" + Root() + " -o " + paths.mixPath, paths.mixPath},
        {"render-notes" + Root() + " -o " + paths.songPath, paths.songPath},
        {"render-notes" + Root() + " -o " + hardLinkToSettings, hardLinkToSettings},
        {"render-notes" + Root() + " -o " + paths.outDir + "../mftemp976/oto2.wav",
         paths.outDir + "../mftemp976/oto2.wav"},
    };
    // Taken once, after the links exist. A case that did write would make this and every later
    // case fail.
    const auto before = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCli(scratch, c.args);
        // A refusal must exit 1, not 0, so a script running the verb sees that nothing was
        // written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind(c.output + ": is ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("never replaces"), std::string::npos) << run.err;
        // Checked after every case rather than once at the end, so the scoped trace names the case
        // that wrote.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(NoTemporaryFiles());
    }
    // The links must survive too: each symlink is still a symlink and not a regular file put in
    // its place. The hard link is still the same file as the song.
    EXPECT_TRUE(fs::is_symlink(symlinkToSong));
    EXPECT_TRUE(fs::is_symlink(symlinkToNotes));
    EXPECT_TRUE(fs::equivalent(hardLinkToSong, paths.songPath));
}

// `demo DIR` on a work folder replaced the user's song and taps.
TEST_F(CliOutputsTest, DemoRefusesAFolderThatHoldsWorkFiles) {
    // Taps that differ from the demo's make the count file the user's own, so a demo that rewrote
    // it would show in the snapshot.
    SetTaps({1000, 3000, 5000, 7000, 9000});
    const auto before = Snapshot();
    CliRun run = RunCli(scratch, "demo " + root.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("already holds work files"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(), before);

    // A folder with nothing but a song of its own is a work folder too.
    TempDir other;
    // A second folder that holds nothing but mftemp976/s_wave1.wav, none of the other work files.
    fs::create_directories(other.path() / "mftemp976");
    const Bytes song = testing::MonoWav(60000, 60000);
    WriteBytes((other.path() / "mftemp976" / "s_wave1.wav").string(), song);
    run = RunCli(scratch, "demo " + other.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadBytes((other.path() / "mftemp976" / "s_wave1.wav").string()), song);
    // Besides leaving the song as it was, demo must create nothing there: no mftemp977 folder
    // appears.
    EXPECT_FALSE(fs::exists(other.path() / "mftemp977"));
}

// A work file that is a link to another: the creation wrote the mix over the click, the note
// text over the settings, the octave map over the meter file.
TEST_F(CliOutputsTest, CreationRefusesOutputsLinkedToOtherWorkFiles) {
    // hard chooses ::link over ::symlink. A symlink target is relative, so it resolves from the
    // folder the link sits in, which is the output's own folder.
    struct Case {
        const char* name;
        std::string output;
        std::string target;
        bool hard;
    };
    const Case cases[] = {
        {"the mix to the click", paths.mixPath, "../mftemp976/oto2.wav", false},
        {"the note text to the settings", paths.notesPath, "../mftemp976/settei.bin", false},
        {"the octave map to the meter file", paths.octavePath, "sta.pmt", false},
        {"the octave map to the note text", paths.octavePath, "voice1.bin", false},
        {"the mix as a hard link of the click", paths.mixPath, paths.clickPath, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The real output is kept, removed and replaced by a link, so the work folder now holds
        // two names for one file.
        const Bytes kept = ReadBytes(c.output);
        fs::remove(c.output);
        if (c.hard) {
            ASSERT_EQ(::link(c.target.c_str(), c.output.c_str()), 0);
        } else {
            ASSERT_EQ(::symlink(c.target.c_str(), c.output.c_str()), 0);
        }
        // Taken after the link exists, so the baseline already includes the linked file. create
        // must not write through it.
        const auto before = Snapshot();
        const CliRun run = RunCli(scratch, "create -q" + Root());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(": is the same file as "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.output), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(NoTemporaryFiles());
        // The link is removed before the kept bytes go back. Writing to the link's name would
        // write into its target, another work file.
        fs::remove(c.output);
        WriteBytes(c.output, kept);
    }
}

// Each of these exited 0 (and wrote something) while the result was wrong or missing.
TEST_F(CliOutputsTest, FailuresAreReportedAsFailures) {
    // arrange damages the folder for one case, and message is a piece of text the error must
    // contain.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string args;
        std::string message;
    };
    // Returns a closure that writes a song with the given fmt chunk and a data chunk of dataBytes
    // bytes. format is captured by value, so the closure stays usable after songOf returns.
    const auto songOf = [this](const Bytes& format, std::uint32_t dataBytes) {
        return [this, format, dataBytes] {
            WriteBytes(
                paths.songPath,
                testing::Riff("WAVE", {testing::Chunk("fmt ", format),
                                       testing::Chunk("data", testing::SampleBytes(dataBytes))}));
        };
    };
    // No case may create this path, whether or not its verb writes to -o.
    const std::string out = scratch.File("out");
    // The three song-format cases only require the error to start with the song path and a colon.
    const Case cases[] = {
        {"unsorted taps",
         [this] {
             SetTaps({1000, 3000, 2000, 4000, 5000});
         },
         "create", "count.bin: tap 3 (2000 ms) does not come after tap 2 (3000 ms)"},
        {"a tap twice",
         [this] {
             SetTaps({1000, 2000, 2000, 3000, 4000});
         },
         "create", "count.bin: tap 3 (2000 ms) does not come after tap 2 (2000 ms)"},
        {"too few taps to thin",
         [this] {
             SetTaps({1000, 2000, 3000, 4000, 5000});
         },
         "thin", "count.bin: fewer than eight taps"},
        {"a negative tap",
         [this] {
             SetTaps({-500, 1000, 2000, 3000, 4000});
         },
         "create", "count.bin: tap 1 (-500 ms) lies before the song"},
        {"music data of fewer bars", [this] { AddATap(); }, "midi -o " + out,
         "voice1.bin: holds notes for 6 bars, but count.bin has taps for 8 bars; create the "
         "music data again"},
        {"music data of fewer bars", [this] { AddATap(); }, "render-notes -o " + out,
         "voice1.bin: holds 7 bars, but count.bin has taps for 8; create again"},
        {"a stereo song", songOf(testing::PcmFormat(2), 200000), "render-notes -o " + out,
         paths.songPath + ": "},
        {"a 48 kHz song", songOf(testing::PcmFormat(1, 48000), 200000), "render-notes -o " + out,
         paths.songPath + ": "},
        {"an 8-bit song", songOf(testing::PcmFormat(1, 44100, 8), 200000), "render-notes -o " + out,
         paths.songPath + ": "},
        {"a song that lacks its samples",
         [this] { WriteBytes(paths.songPath, testing::MonoWav(200000, 0)); }, "create",
         "s_wave1.wav: holds no samples, though its data chunk declares 200000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.args);
        // The song and count file are saved before arrange and written back after the run, so each
        // case starts from the state SetUp left.
        const auto song = ReadBytes(paths.songPath);
        const auto count = ReadBytes(paths.beatPath);
        c.arrange();
        // Taken after arrange, so the damage is part of the baseline and only a further change
        // made by the CLI fails the check.
        const auto before = Snapshot();
        // -q and the root follow the case's own arguments, so midi and render-notes get their -o
        // before them.
        const CliRun run = RunCli(scratch, c.args + " -q" + Root());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(), before);
        // A failing verb leaves no partial result at its output path.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(NoTemporaryFiles());
        WriteBytes(paths.songPath, song);
        WriteBytes(paths.beatPath, count);
    }
}

// A full disk behind standard output lost the notes without a word.
TEST_F(CliOutputsTest, AFullStandardOutputIsAnError) {
    // /dev/full is not present on every system; where it is missing the test is skipped rather
    // than failed.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Covers both implicit and explicit standard output, and also help, whose text goes to
    // standard output as well.
    for (const std::string& args :
         {"notes " + paths.songPath, "notes -o - " + paths.songPath, "create -q" + Root(),
          "check" + Root(), "midi -o -" + Root(), std::string("help")}) {
        SCOPED_TRACE(args);
        // The braces run the CLI in a shell group whose standard output is /dev/full, where every
        // write fails with ENOSPC. The CLI has to catch that and exit 1.
        const CliRun run =
            RunCommand(scratch, "{ " + std::string(VOXMELO_CLI) + " " + args + " >/dev/full; }");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    }
}

// "-" is standard output; a pipe or a device is written as it is, never replaced.
TEST_F(CliOutputsTest, ResultsGoToStandardOutputPipesAndDevices) {
    struct Case {
        std::string verb;
        std::string file;
    };
    // Each verb's result is first written to a regular file. That file is the reference for the
    // four other destinations.
    const Case cases[] = {
        {"midi -q" + Root(), scratch.File("song.mid")},
        {"render-notes -q" + Root(), scratch.File("notes.wav")},
        {"notes " + paths.songPath, scratch.File("notes.csv")},
    };
    const std::string fifo = scratch.File("fifo");
    // One fifo serves every case, and each case checks afterwards that it is still a fifo.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        CliRun run = RunCli(scratch, c.verb + " -o " + c.file);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Bytes want = ReadBytes(c.file);
        // More than 20 bytes makes sure the reference holds real content, so an empty result
        // cannot match it.
        ASSERT_GT(want.size(), 20u);

        // '-' must send the same bytes to standard output.
        run = RunCli(scratch, c.verb + " -o -");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), want);

        const std::string piped = scratch.File("piped");
        // Here /dev/stdout is a pipe to cat, so the output cannot be seeked or renamed over.
        run = RunCommand(scratch, "{ " + std::string(VOXMELO_CLI) + " " + c.verb +
                                      " -o /dev/stdout | cat >" + piped + "; }");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(piped), want);

        const std::string fromFifo = scratch.File("from-fifo");
        // cat reads the fifo in the background; without a reader, opening the fifo for writing
        // would block. The CLI's status is saved before wait, so the group exits with the CLI's
        // status and not cat's.
        run =
            RunCommand(scratch, "{ cat " + fifo + " >" + fromFifo + " & " + VOXMELO_CLI + " " +
                                    c.verb + " -o " + fifo + "; status=$?; wait; exit $status; }");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(fromFifo), want);
        // The CLI must have written into the fifo without putting a regular file in its place.
        struct stat status {};
        ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));

        // A device is written as it is: /dev/null must still be a character device afterwards.
        run = RunCli(scratch, c.verb + " -o /dev/null");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        EXPECT_TRUE(NoTemporaryFiles());
    }
}

// The temporary name, longer than the output's, once made a 249-character name fail.
TEST_F(CliOutputsTest, AnyNameTheFileSystemTakesCanBeAnOutput) {
    // For each ending the full name is 255 characters, and substr keeps its last length
    // characters, so the ending always survives. For .mid that gives 251 n's plus .mid, and at 249
    // characters it gives 245 n's plus .mid.
    for (const std::string& ending : {std::string(".mid"), std::string(".wav")}) {
        const std::string name = std::string(255 - ending.size(), 'n') + ending;
        for (const std::size_t length : {std::size_t(249), name.size()}) {
            const std::string out = scratch.File(name.substr(name.size() - length));
            SCOPED_TRACE(length);
            // A .mid output comes from midi and a .wav output from render-notes.
            const CliRun run = RunCli(scratch, (ending == ".mid" ? "midi" : "render-notes") +
                                                   std::string(" -q -o ") + out + Root());
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_GT(ReadBytes(out).size(), 20u);
            EXPECT_TRUE(NoTemporaryFiles());
        }
    }
}

// render-notes read the music data while a creation swapped it (1 run in 2,211 mixed two
// creations): readers now wait for a writer, and not for each other.
TEST_F(CliOutputsTest, ReadersOfTheMusicDataTakeTheWorkFolderLock) {
    const std::string out = scratch.File("out");
    for (const std::string verb : {"render-notes", "midi"}) {
        SCOPED_TRACE(verb);
        {
            // The test holds the lock with default access. While it lives, each reading verb must
            // stop with the busy exit code and write nothing.
            const WorkFolderLock writer(paths);
            const CliRun run = RunCli(scratch, verb + " -q -o " + out + Root());
            EXPECT_EQ(run.exitCode, kWorkFolderBusyExitCode) << run.err;
            EXPECT_NE(run.err.find("another run is working on"), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
        {
            // A shared lock, such as another reader holds, must not stop the verb.
            const WorkFolderLock reader(paths, WorkFolderLock::Access::kShared);
            const CliRun run = RunCli(scratch, verb + " -q -o " + out + Root());
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(fs::exists(out));
        }
        // Removed so that the next verb's busy check can again show that nothing was written.
        fs::remove(out);
    }
}

}  // namespace
}  // namespace voxmelo
