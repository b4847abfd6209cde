// The demo folder's MIDI files, rendered to sound, play their notes where the song sings them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "musicfiles/demo_work_folder.h"
#include "temp_dir.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::RunCli;
using testing::RunCommand;
using testing::TempDir;

// The demo song's notes as sung: onset, MIDI key, end, in seconds.
std::string SungNotes() {
    const DemoSong song = StandardDemoSong();
    std::ostringstream csv;
    double at = song.leadInMs / 1000.0;
    for (const DemoNote& note : song.melody) {
        const double length = note.beats * song.beatMs / 1000.0;
        if (note.note > 0) {
            csv << at << ',' << note.note + 35 << ',' << at + length << '\n';
        }
        at += length;
    }
    return csv.str();
}

TEST(DemoMidi, ThePreciseExportsPlayInTimeWithTheSong) {
    TempDir scratch;
    const std::string root = scratch.File("root");
    const std::string rootOption = " --root " + root;
    ASSERT_EQ(RunCli(scratch, "demo --quiet " + root).exitCode, 0);
    ASSERT_EQ(RunCli(scratch, "create --quiet --analysis precise" + rootOption).exitCode, 0);
    const std::string onSteps = scratch.File("steps.mid");
    const std::string asSung = scratch.File("sung.mid");
    ASSERT_EQ(RunCli(scratch, "midi --quiet" + rootOption + " -o " + onSteps).exitCode, 0);
    ASSERT_EQ(RunCli(scratch, "midi --as-sung --quiet" + rootOption + " -o " + asSung).exitCode, 0);
    const std::string notes = scratch.File("sung.csv");
    std::ofstream(notes) << SungNotes();

    const CliRun run = RunCommand(
        scratch, std::string("/usr/bin/python3 ") + VOXMELO_RENDER_IN_TIME + " " + notes + " " +
                     scratch.path().string() + " " + onSteps + " " + asSung);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& file : {onSteps, asSung}) {
        SCOPED_TRACE(file);
        const auto at = run.out.find(file + " heard ");
        ASSERT_NE(at, std::string::npos) << run.out;
        int heard = 0;
        int of = 0;
        double worstMs = 0;
        ASSERT_EQ(std::sscanf(run.out.c_str() + at + file.size(),
                              " heard %d of %d notes, worst %lf ms", &heard, &of, &worstMs),
                  3)
            << run.out;
        // A note held on from the same key has no rise of its own to hear; the others must be
        // heard, every one within 20 ms of where it is sung.
        EXPECT_GE(heard, of - 2) << run.out;
        EXPECT_LE(std::abs(worstMs), 20.0) << run.out;
    }
}

}  // namespace
}  // namespace voxmelo
