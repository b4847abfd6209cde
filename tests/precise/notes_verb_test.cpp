// voxmelo-cli notes and --analysis, run as a user runs them; the CSV read back by mir_eval.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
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

// Four notes with a rest from 2.5 s to 3.0 s; by 440 * 2^((s - 69) / 12), semitone 57 is 220 Hz.
const std::vector<testing::MeantNote> kNotes = {
    {0.5, 0.5, 57}, {1.0, 0.5, 60}, {1.5, 1.0, 64}, {3.0, 0.5, 62}};

TEST(NotesVerb, WritesTheNotesAsSungInTheAnnotationFormat) {
    TempDir dir;
    const std::string song = dir.File("song.wav");
    testing::WriteBytes(song, testing::MonoWavOf(testing::SingSong(kNotes, {}, 4.0)));
    const CliRun printed = RunCli(dir, "notes " + song);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // With -o the CSV goes to the file and nothing to standard output; the file must match what
    // the run without -o printed.
    const CliRun written = RunCli(dir, "notes " + song + " -o " + dir.File("notes.csv"));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(Slurp(dir.File("notes.csv")), printed.out);

    // An independent reader takes the file as the annotations are taken, and finds the notes.
    const std::string script = dir.File("read.py");
    // The script reads each CSV row as onset, frequency, duration, builds onset-to-end intervals
    // and lets mir_eval validate them, which fails the run on malformed intervals or frequencies;
    // it then prints onset, end and the rounded semitone.
    std::ofstream(script) << "import sys, numpy as np, mir_eval\n"
                             "rows = np.loadtxt(sys.argv[1], delimiter=',', ndmin=2)\n"
                             "intervals = np.column_stack([rows[:, 0], rows[:, 0] + rows[:, 2]])\n"
                             "mir_eval.transcription.validate(intervals, rows[:, 1], intervals, "
                             "rows[:, 1])\n"
                             "for (a, b), hz in zip(intervals, rows[:, 1]):\n"
                             "    print('%.2f %.2f %d' % (a, b, round(69 + 12 * np.log2(hz / "
                             "440))))\n";
    // This needs python3 at that path with numpy and mir_eval installed.
    const CliRun reader =
        RunCommand(dir, "/usr/bin/python3 " + script + " " + dir.File("notes.csv"));
    ASSERT_EQ(reader.exitCode, 0) << reader.err;
    std::istringstream lines(reader.out);
    for (const auto& note : kNotes) {
        double onset = 0, end = 0;
        int semitone = 0;
        ASSERT_TRUE(lines >> onset >> end >> semitone);
        // Onsets must land within 50 ms of the meant ones and ends within 100 ms.
        EXPECT_NEAR(onset, note.onset, 0.05);
        EXPECT_NEAR(end, note.onset + note.duration, 0.1);
        EXPECT_EQ(semitone, note.semitone);
    }
    std::string extra;
    // Any word left after the four notes means a note was found that was not sung.
    EXPECT_FALSE(lines >> extra) << "a note more: " << extra;
}

// notes read only 44.1 kHz 16-bit mono WAV; it reads what import reads, through the same
// decoder, also from standard input. A song that is already 44.1 kHz 16-bit mono gives the
// same notes to the byte however it comes.
TEST(NotesVerb, ReadsEveryRecordingThatImportReads) {
    TempDir dir;
    const std::string song = dir.File("song.wav");
    testing::WriteBytes(song, testing::MonoWavOf(testing::SingSong(kNotes, {}, 4.0)));
    const CliRun reference = RunCli(dir, "notes " + song);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    struct Case {
        const char* name;
        std::string file;
        // The output path is appended to make when the case runs, so sox and ffmpeg pick the
        // output format from the extension.
        std::string make;  // a command making file from song.wav
        bool sameBytes;    // the same samples, so the same CSV
    };
    // -nostdin keeps ffmpeg from reading the test's standard input.
    const std::string ffmpeg = "ffmpeg -nostdin -loglevel error -i " + song + " ";
    // Only the 16-bit mono 44.1 kHz FLAC decodes to exactly the WAV's samples; resampled, 24-bit,
    // float and lossy files may shift the notes slightly.
    const Case cases[] = {
        {"flac 16-bit mono 44.1 kHz", "song.flac", "sox " + song + " ", true},
        {"flac 24-bit stereo 48 kHz", "song48.flac", "sox " + song + " -r 48000 -c 2 -b 24 ",
         false},
        {"wav float stereo 48 kHz", "float.wav",
         "sox " + song + " -r 48000 -c 2 -e floating-point -b 32 ", false},
        {"ogg vorbis", "song.ogg", "sox " + song + " ", false},
        {"mp3", "song.mp3", "lame --quiet -V 2 " + song + " ", false},
        {"m4a aac", "song.m4a", ffmpeg + "-c:a aac -b:a 160k ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir.File(c.file);
        ASSERT_EQ(RunCommand(dir, c.make + input).exitCode, 0);
        const CliRun byName = RunCli(dir, "notes " + input);
        ASSERT_EQ(byName.exitCode, 0) << byName.err;
        EXPECT_EQ(byName.err, "");
        // "-" makes notes read standard input; piping through cat gives it a stream rather than a
        // named file, and the CSV must match the run by name.
        const CliRun piped = RunCommand(
            dir, "cat " + input + " | " + VOXMELO_CLI + " notes - -o " + dir.File("out.csv"));
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(Slurp(dir.File("out.csv")), byName.out);
        if (c.sameBytes) {
            EXPECT_EQ(byName.out, reference.out);
            continue;
        }
        // Rows are parsed as onset, frequency, duration, with the commas read into a char; onsets
        // must stay within 50 ms and pitches within half a semitone.
        std::istringstream lines(byName.out);
        for (const auto& note : kNotes) {
            double onset = 0, hz = 0, duration = 0;
            char comma = 0;
            ASSERT_TRUE(lines >> onset >> comma >> hz >> comma >> duration) << byName.out;
            EXPECT_NEAR(onset, note.onset, 0.05);
            EXPECT_NEAR(69 + 12 * std::log2(hz / 440), note.semitone, 0.5);
        }
    }
    // The song itself through standard input.
    const CliRun piped = RunCommand(dir, std::string(VOXMELO_CLI) + " notes - < " + song);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, reference.out);
}

TEST(NotesVerb, RefusesWhatItCannotReadNamingTheFileAndKeepsTheOutput) {
    TempDir dir;
    const std::string out = dir.File("kept.csv");
    std::ofstream(out) << "kept\n";
    testing::WriteBytes(dir.File("text.wav"), std::vector<std::uint8_t>(60000, 'x'));
    // Three samples make a valid WAV that is too short to analyse, unlike text.wav, which is not a
    // recording at all.
    testing::WriteBytes(dir.File("short.wav"), testing::MonoWavOf({1, 2, 3}));
    std::filesystem::create_directory(dir.File("folder"));
    // A named pipe with no writer could block a reader; the timeout below ends such a run, whose
    // exit code then fails the check for 1.
    ASSERT_EQ(::mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {dir.File("missing.wav"), "No such file"},
        {dir.File("text.wav"), "not a recording this program can read (it reads WAV, AIFF"},
        {dir.File("short.wav"), "too short"},
        {dir.File("folder"), "is a folder, not a recording"},
        {dir.File("pipe.wav"), "not a regular file"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCommand(
            dir, "timeout 20 " + std::string(VOXMELO_CLI) + " notes " + c.file + " -o " + out);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        // Each message must start with the path followed by ": ", so the user sees which file was
        // refused.
        EXPECT_NE(run.err.find(c.file + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A failed run must leave an existing output file as it was, not truncate it.
        EXPECT_EQ(Slurp(out), "kept\n");
    }
    // Usage errors, no file or two files, exit with 2, apart from the 1 of an unreadable
    // recording.
    EXPECT_EQ(RunCli(dir, "notes").exitCode, 2);
    EXPECT_EQ(RunCli(dir, "notes a.wav b.wav").exitCode, 2);
}

// What someone checking the tool feeds it first: a test tone, and silence.
TEST(NotesVerb, HearsATestToneAtItsPitchAndSaysWhenNothingIsSung) {
    const auto tone = [](double seconds) {
        // Six seconds of silence; the tone starts after one second, so even tone(4.0) leaves a
        // second of silence at the end, and tone(0.0) leaves all zeros.
        std::vector<std::int16_t> samples(std::size_t(6.0 * testing::kSongRate), 0);
        for (std::size_t n = 0; n < std::size_t(seconds * testing::kSongRate); ++n) {
            samples[std::size_t(testing::kSongRate) + n] =
                std::int16_t(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 *
                                                           double(n) / testing::kSongRate)));
        }
        return samples;
    };
    struct Case {
        const char* name;
        std::vector<std::int16_t> samples;
        std::size_t notes;
    };
    const Case cases[] = {{"a tone of 1 s", tone(1.0), 1},
                          {"a tone held 4 s between silences", tone(4.0), 1},
                          {"silence", tone(0.0), 0}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string song = dir.File("tone.wav");
        testing::WriteBytes(song, testing::MonoWavOf(c.samples));
        const CliRun run = RunCli(dir, "notes " + song);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::istringstream lines(run.out);
        std::vector<double> frequencies;
        for (std::string line; std::getline(lines, line);) {
            // The frequency is the second column; stod stops at the comma after it.
            frequencies.push_back(std::stod(line.substr(line.find(',') + 1)));
        }
        ASSERT_EQ(frequencies.size(), c.notes) << run.out;
        for (const double hz : frequencies) {
            // Within 0.2 cents of 440 Hz.
            EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), 0.0, 0.2) << hz;
        }
        // Silence still exits with 0; only the message on standard error tells that nothing was
        // found.
        EXPECT_EQ(run.err, c.notes == 0 ? "no sung notes found\n" : "");
    }
}

TEST(NotesVerb, TakesTheAnalysisByName) {
    TempDir dir;
    const std::string song = dir.File("song.wav");
    testing::WriteBytes(song, testing::MonoWavOf(testing::SingSong(kNotes, {}, 4.0)));
    const CliRun precise = RunCli(dir, "notes " + song);
    // Leaving out --analysis on notes gives the precise output.
    EXPECT_EQ(RunCli(dir, "notes --analysis precise " + song).out, precise.out);
    const CliRun classic = RunCli(dir, "notes --analysis classic " + song);
    ASSERT_EQ(classic.exitCode, 0) << classic.err;
    EXPECT_NE(classic.out, precise.out);
    EXPECT_NE(classic.out, "");
    const CliRun wrong = RunCli(dir, "notes --analysis fancy " + song);
    // An unknown analysis name is a usage error, exit 2, with a message listing the names
    // accepted.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("--analysis needs classic, precise"), std::string::npos) << wrong.err;
}

TEST(NotesVerb, CreateAndThinTakeTheAnalysis) {
    TempDir root;
    TempDir scratch;
    std::vector<testing::MeantNote> notes;
    for (int i = 0; i < 16; ++i) {
        // Sixteen half-second notes from 1.0 s, semitones cycling 60 to 64.
        notes.push_back({1.0 + 0.5 * i, 0.5, 60 + (i % 5)});
    }
    std::vector<std::int32_t> taps;
    for (int b = 0; b < 8; ++b) {
        // Taps 1000 apart, which the expectations below read as bars of one second.
        taps.push_back(1100 + 1000 * b);
    }
    testing::WriteSungWorkFolder(root.path().string(), testing::SingSong(notes, {}, 10.0), taps,
                                 16);
    const std::string rootOption = " --quiet --root " + root.path().string();
    const CliRun classic = RunCli(scratch, "create" + rootOption);
    const CliRun precise = RunCli(scratch, "create --analysis precise" + rootOption);
    const CliRun explicitClassic = RunCli(scratch, "create --analysis classic" + rootOption);
    ASSERT_EQ(precise.exitCode, 0) << precise.err;
    // For create, the run without --analysis matches classic, unlike notes, where precise is taken
    // by default.
    EXPECT_EQ(classic.out, explicitClassic.out);
    EXPECT_NE(classic.out, precise.out);
    // Bars of one second: each half-second note is a half note.
    EXPECT_EQ(precise.out.substr(0, 12), "M1\nO5C2O5C#2");
    // thin runs on the same root as create, and the same --analysis precise applies to it.
    const CliRun thin = RunCli(scratch, "thin --analysis precise" + rootOption);
    EXPECT_EQ(thin.exitCode, 0) << thin.err;
    // Halved, the bars last two seconds: quarter notes.
    EXPECT_EQ(thin.out.substr(0, 12), "M1\nO5C4O5C#4");

    const CliRun wrong = RunCli(scratch, "create --analysis fancy" + rootOption);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("--analysis needs classic, precise"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace voxmelo
