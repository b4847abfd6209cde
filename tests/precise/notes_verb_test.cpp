// voxmelo-cli notes and --analysis, run as a user runs them; the CSV read back by mir_eval.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "sung_song.h"
#include "sung_work_folder.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::RunCli;
using testing::RunCommand;
using testing::Slurp;
using testing::TempDir;

const std::vector<testing::MeantNote> kNotes = {
    {0.5, 0.5, 57}, {1.0, 0.5, 60}, {1.5, 1.0, 64}, {3.0, 0.5, 62}};

TEST(NotesVerb, WritesTheNotesAsSungInTheAnnotationFormat) {
    TempDir dir;
    const std::string song = dir.File("song.wav");
    testing::WriteBytes(song, testing::MonoWavOf(testing::SingSong(kNotes, {}, 4.0)));
    const CliRun printed = RunCli(dir, "notes " + song);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const CliRun written = RunCli(dir, "notes " + song + " -o " + dir.File("notes.csv"));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(Slurp(dir.File("notes.csv")), printed.out);

    // An independent reader takes the file as the annotations are taken, and finds the notes.
    const std::string script = dir.File("read.py");
    std::ofstream(script) << "import sys, numpy as np, mir_eval\n"
                             "rows = np.loadtxt(sys.argv[1], delimiter=',', ndmin=2)\n"
                             "intervals = np.column_stack([rows[:, 0], rows[:, 0] + rows[:, 2]])\n"
                             "mir_eval.transcription.validate(intervals, rows[:, 1], intervals, "
                             "rows[:, 1])\n"
                             "for (a, b), hz in zip(intervals, rows[:, 1]):\n"
                             "    print('%.2f %.2f %d' % (a, b, round(69 + 12 * np.log2(hz / "
                             "440))))\n";
    const CliRun reader =
        RunCommand(dir, "/usr/bin/python3 " + script + " " + dir.File("notes.csv"));
    ASSERT_EQ(reader.exitCode, 0) << reader.err;
    std::istringstream lines(reader.out);
    for (const auto& note : kNotes) {
        double onset = 0, end = 0;
        int semitone = 0;
        ASSERT_TRUE(lines >> onset >> end >> semitone);
        EXPECT_NEAR(onset, note.onset, 0.05);
        EXPECT_NEAR(end, note.onset + note.duration, 0.1);
        EXPECT_EQ(semitone, note.semitone);
    }
    std::string extra;
    EXPECT_FALSE(lines >> extra) << "a note more: " << extra;
}

TEST(NotesVerb, RefusesWhatItCannotReadNamingTheFileAndKeepsTheOutput) {
    TempDir dir;
    const std::string out = dir.File("kept.csv");
    std::ofstream(out) << "kept\n";
    testing::WriteBytes(dir.File("text.wav"), std::vector<std::uint8_t>(60000, 'x'));
    auto stereo = testing::MonoWavOf(std::vector<std::int16_t>(30000, 0));
    stereo[22] = 2;
    testing::WriteBytes(dir.File("stereo.wav"), stereo);
    testing::WriteBytes(dir.File("short.wav"), testing::MonoWavOf({1, 2, 3}));
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {dir.File("missing.wav"), "No such file"},
        {dir.File("text.wav"), "not a WAV file"},
        {dir.File("stereo.wav"), "not 44.1 kHz 16-bit mono"},
        {dir.File("short.wav"), "too short"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(dir, "notes " + c.file + " -o " + out);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_NE(run.err.find(c.file + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Slurp(out), "kept\n");
    }
    EXPECT_EQ(RunCli(dir, "notes").exitCode, 2);
    EXPECT_EQ(RunCli(dir, "notes a.wav b.wav").exitCode, 2);
}

TEST(NotesVerb, CreateAndThinTakeTheAnalysis) {
    TempDir root;
    TempDir scratch;
    std::vector<testing::MeantNote> notes;
    for (int i = 0; i < 16; ++i) {
        notes.push_back({1.0 + 0.5 * i, 0.5, 60 + (i % 5)});
    }
    std::vector<std::int32_t> taps;
    for (int b = 0; b < 8; ++b) {
        taps.push_back(1100 + 1000 * b);
    }
    testing::WriteSungWorkFolder(root.path().string(), testing::SingSong(notes, {}, 10.0), taps,
                                 16);
    const std::string rootOption = " --quiet --root " + root.path().string();
    const CliRun classic = RunCli(scratch, "create" + rootOption);
    const CliRun precise = RunCli(scratch, "create --analysis precise" + rootOption);
    const CliRun explicitClassic = RunCli(scratch, "create --analysis classic" + rootOption);
    ASSERT_EQ(precise.exitCode, 0) << precise.err;
    EXPECT_EQ(classic.out, explicitClassic.out);
    EXPECT_NE(classic.out, precise.out);
    // Bars of one second: each half-second note is a half note.
    EXPECT_EQ(precise.out.substr(0, 12), "M1\nO5C2O5C#2");
    const CliRun thin = RunCli(scratch, "thin --analysis precise" + rootOption);
    EXPECT_EQ(thin.exitCode, 0) << thin.err;
    // Halved, the bars last two seconds: quarter notes.
    EXPECT_EQ(thin.out.substr(0, 12), "M1\nO5C4O5C#4");

    const CliRun wrong = RunCli(scratch, "create --analysis fancy" + rootOption);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("--analysis needs classic or precise"), std::string::npos);
}

}  // namespace
}  // namespace voxmelo
