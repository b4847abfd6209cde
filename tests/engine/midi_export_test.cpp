// The exported MIDI file as an independent reader (Debian's mido) plays it, against the bar
// grid computed here from count.bin by the literal formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "export/export_writers.h"
#include "export/work_folder_export.h"
#include "midi/midi_export.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "temp_dir.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;
using testing::WriteBytes;

// Tolerance for every time comparison, in seconds, the unit both the dump and BarStarts use.
constexpr double kMillisecond = 0.001;

// One note as the dump reports it: onset and offset in seconds, key as a MIDI note number.
struct ReadNote {
    double onset;
    int key;
    double offset;
};

// The parsed dump; a field keeps its default when the dump prints no line of that kind.
struct MidiAsRead {
    int division = 0;
    std::vector<std::array<int, 3>> timeSignatures;  // tick, numerator, denominator
    std::vector<ReadNote> notes;
    std::vector<double> barLines;
    double end = 0;
};

// Runs the dump script through python3 on the file, reads its whole standard output, then parses
// it as whitespace-separated records, each led by a kind word; a non-zero exit is recorded as a
// test failure, but parsing still goes on with whatever text arrived.
MidiAsRead ReadWithMido(const std::string& midiPath) {
    const std::string command =
        std::string("/usr/bin/python3 ") + VOXMELO_MIDI_DUMP + " " + midiPath;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    // Reads in 4096-byte pieces until fread returns zero, at end of output or on error.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << "mido could not read " << midiPath;
    MidiAsRead read;
    std::istringstream lines(text);
    // A kind word other than these five is skipped, but its values would then be read as kind
    // words, so the dump may only print these kinds.
    for (std::string kind; lines >> kind;) {
        if (kind == "division") {
            lines >> read.division;
        } else if (kind == "timesig") {
            // emplace_back value-initialises the new element, so a record cut short leaves zeros
            // in it.
            auto& signature = read.timeSignatures.emplace_back();
            lines >> signature[0] >> signature[1] >> signature[2];
        } else if (kind == "note") {
            auto& note = read.notes.emplace_back();
            lines >> note.onset >> note.key >> note.offset;
        } else if (kind == "bar") {
            lines >> read.barLines.emplace_back();
        } else if (kind == "end") {
            lines >> read.end;
        }
    }
    return read;
}

// voice1.bin from the token lines of its bars; an odd last bar keeps a zero slot.
std::vector<std::uint8_t> NoteTextFile(const std::vector<std::string>& bars) {
    // Bars go in pairs, and the pair starting at bar first is written at byte first × 200, so each
    // pair owns 400 bytes with the text at the front and zeros after it; the 5 bars of the 12-step
    // case give 1000 bytes with text only at 0 and 400.
    std::vector<std::uint8_t> file(bars.size() * 200, 0);
    for (std::size_t first = 0; first + 1 < bars.size(); first += 2) {
        const std::string record =
            "M1\r\n" + bars[first] + "\r\n" + bars[first + 1] + "\r\n*ZZ\r\n";
        std::copy(record.begin(), record.end(), file.begin() + first * 200);
    }
    return file;
}

// voice2.bin from one row of octave digits per bar (spaces where no note starts).
std::vector<std::uint8_t> OctaveFile(const std::vector<std::string>& rows, int stepsPerBar) {
    // Two bars share a 32-byte row: bar b's digits start at (b / 2) × 32 + (b % 2) × stepsPerBar,
    // so with 12 steps bar 3 starts at 32 + 12 = 44; bytes no row covers stay spaces.
    std::vector<std::uint8_t> file(rows.size() * 16, ' ');
    for (std::size_t bar = 0; bar < rows.size(); ++bar) {
        std::copy(rows[bar].begin(), rows[bar].end(),
                  file.begin() + (bar / 2) * 32 + (bar % 2) * stepsPerBar);
    }
    return file;
}

std::vector<std::uint8_t> CountBin(const std::vector<int>& tapsMs) {
    // Slot 0 of the zero-initialised table stays 0, and the taps in milliseconds fill the slots
    // from 1 on.
    BeatTable beats{};
    std::copy(tapsMs.begin(), tapsMs.end(), beats.begin() + 1);
    const auto bytes = BeatTableToBytes(beats);
    return {bytes.begin(), bytes.end()};
}

// Where the classic analysis' notes of each bar sound, in seconds: at the tap, 120 samples
// earlier per unit of click timing (its 100 ms of lead is not a lateness of the taps).
std::vector<double> BarStarts(const std::vector<int>& tapsMs, int clickTiming) {
    std::vector<double> starts;
    for (int tap : tapsMs) {
        // A tap in ms becomes samples at 44.1 per ms, less 120 samples per unit of click timing,
        // then seconds at 44100 Hz: tap 7300 with timing 37 gives (321930 − 4440) / 44100 ≈ 7.1993
        // s.
        starts.push_back((tap * 44.1 - clickTiming * 120.0) / 44100.0);
    }
    return starts;
}

// An expected grid note: zero-based bar, zero-based step in that bar, length in steps, MIDI key.
struct StepNote {
    int bar;
    int step;
    int steps;
    int key;
};

// One grid scenario: the steps per bar, the click timing byte, the taps in ms, each bar's note
// tokens, each bar's octave digits, and the notes the export must produce, in order.
struct GridCase {
    const char* name;
    int stepsPerBar;
    int clickTiming;
    std::vector<int> tapsMs;
    std::vector<std::string> bars;
    std::vector<std::string> octaves;
    std::vector<StepNote> expected;
};

// Each test gets a fresh root holding the demo work folder and a separate scratch folder for
// outputs; paths names the files of the folder under that root.
class MidiExport : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
    }

    void WriteWork(const GridCase& c) {
        WriteBytes(paths.beatPath, CountBin(c.tapsMs));
        // Only the first settings byte, the click timing, varies between cases; it must fit in a
        // byte, as 0, 20 and 37 do.
        WriteBytes(paths.settingsPath, {std::uint8_t(c.clickTiming), 10, 0, 1, 0, 255});
        // The meter file holds 1 for 12 steps a bar and 0 for anything else.
        WriteBytes(paths.meterPath, {std::uint8_t(c.stepsPerBar == 12 ? 1 : 0)});
        WriteBytes(paths.notesPath, NoteTextFile(c.bars));
        WriteBytes(paths.octavePath, OctaveFile(c.octaves, c.stepsPerBar));
        // The demo's singing does not go with these taps: no song, no pickup sung before them.
        std::filesystem::remove(paths.songPath);
    }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

TEST_F(MidiExport, NotesAndBarLinesFallOnTheTappedBarGrid) {
    const GridCase cases[] = {
        {"16 steps, sharps, dotted notes, a remainder rest and octaves 3 to 6",
         16,
         0,
         {600, 2600, 4600, 6600},
         {"O5C4O5D#8.CUO5G2", "CNO5A#2.", "O5B16O5C16CKO5E4CS", "CH"},
         {"5   5   5       ", "    3           ", "64        5     ", ""},
         {{0, 0, 4, 60},
          {0, 4, 3, 63},
          {0, 8, 8, 67},
          {1, 4, 12, 46},
          {2, 0, 1, 83},
          {2, 1, 1, 48},
          {2, 10, 4, 64}}},
        {"12 steps, click timing 37, uneven taps, a long intro and an odd last bar",
         12,
         37,
         {7300, 8900, 10700, 12100, 14000},
         {"O5F#2.", "O5G4O5A4O5B4", "CLO5C#4.", "O5E8O5E8O5E8CL", ""},
         {"4", "5   5   5", "      6", "4 4 4"},
         {{0, 0, 12, 54},
          {1, 0, 4, 67},
          {1, 4, 4, 69},
          {1, 8, 4, 71},
          {2, 6, 6, 73},
          {3, 0, 2, 52},
          {3, 2, 2, 52},
          {3, 4, 2, 52}}},
        {"a first bar that starts before the song",
         16,
         20,
         {150, 2150, 4150},
         {"CH", "O5A1", ""},
         {"", "5"},
         {{1, 0, 16, 69}}},
    };
    // All cases share the fixture's folders; WriteWork rewrites each input a case sets before that
    // case exports.
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWork(c);
        const std::string out = scratch.File("song.mid");
        // The braces pass the export's options argument value-initialised.
        ExportWorkFolder(paths, MidiWriter(), {}, out);
        const MidiAsRead midi = ReadWithMido(out);

        // In MIDI the division is ticks per quarter note.
        EXPECT_EQ(midi.division, 480);
        // A lead-in of whole beats may begin with a shorter bar; the song's bars have the
        // meter.
        ASSERT_FALSE(midi.timeSignatures.empty());
        EXPECT_LE(midi.timeSignatures.size(), 2u);
        // The last signature's numerator is beats per bar, stepsPerBar / 4: 16 steps give 4 and 12
        // give 3, and every denominator must be 4.
        EXPECT_EQ(midi.timeSignatures.back()[1], c.stepsPerBar / 4);
        for (const auto& signature : midi.timeSignatures) {
            EXPECT_EQ(signature[2], 4);
        }

        std::vector<double> starts = BarStarts(c.tapsMs, c.clickTiming);
        // One more start, one bar length after the last, closes the last bar: with timing 0,
        // starts 0.6, 2.6, 4.6 and 6.6 s give 8.6 s.
        starts.push_back(2 * starts.back() - starts[starts.size() - 2]);
        ASSERT_EQ(midi.notes.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const StepNote& want = c.expected[i];
            // Each bar's step is its own span over stepsPerBar, so uneven taps give uneven steps:
            // note {0, 4, 3, 63} of the first case plays from 0.6 + 4 × 0.125 = 1.1 s to 0.6 + 7 ×
            // 0.125 = 1.475 s.
            const double step = (starts[want.bar + 1] - starts[want.bar]) / c.stepsPerBar;
            EXPECT_EQ(midi.notes[i].key, want.key) << "note " << i;
            EXPECT_NEAR(midi.notes[i].onset, starts[want.bar] + want.step * step, kMillisecond)
                << "note " << i;
            EXPECT_NEAR(midi.notes[i].offset, starts[want.bar] + (want.step + want.steps) * step,
                        kMillisecond)
                << "note " << i;
        }
        // Every bar that starts within the song has a MIDI bar line at its start, and the file
        // ends with the last bar.
        for (double start : starts) {
            // A start before zero has no bar line to match and is skipped.
            if (start < 0) {
                continue;
            }
            // 1e9 s stands for no line found, which then fails the check below.
            double nearest = 1e9;
            for (double line : midi.barLines) {
                nearest = std::min(nearest, std::abs(line - start));
            }
            EXPECT_LT(nearest, kMillisecond) << "bar at " << start << " s";
        }
        // The file must end at the closing start added above, the end of the last bar.
        EXPECT_NEAR(midi.end, starts.back(), kMillisecond);
    }
}

// The whole way: the demo song sung, analysed and exported plays its melody on the grid.
TEST_F(MidiExport, TheCreatedDemoSongComesOutAsItsMelody) {
    // VOXMELO_CLI is the path of the command-line tool; create fills the root's music data from
    // the demo song, and midi then writes the MIDI file from it.
    const std::string cli = VOXMELO_CLI;
    ASSERT_EQ(std::system(
                  (cli + " create --quiet --root " + root.path().string() + " >/dev/null").c_str()),
              0);
    const std::string out = scratch.File("demo.mid");
    ASSERT_EQ(
        std::system((cli + " midi --quiet --root " + root.path().string() + " -o " + out).c_str()),
        0);
    const MidiAsRead midi = ReadWithMido(out);
    // Taps every 2 s from 0.5 s, on the sung bar starts; the notes play where they are sung;
    // two notes of a bar share a half note as the analysis joins equal beats.
    // C C G G | A A G - | F F E E | D D C - ...
    const std::vector<std::pair<double, int>> expected = {
        {0.5, 60}, {1.5, 67}, {2.5, 69}, {3.5, 67}, {4.5, 65},  {5.5, 64},
        {6.5, 62}, {7.5, 60}, {8.5, 67}, {9.5, 65}, {10.5, 64}, {11.5, 62}};
    // Only onsets and keys are checked here; note ends are not.
    ASSERT_EQ(midi.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(midi.notes[i].onset, expected[i].first, kMillisecond) << "note " << i;
        EXPECT_EQ(midi.notes[i].key, expected[i].second) << "note " << i;
    }
}

// The notes as sung keep their own times on the same tempo map: every onset and end as the
// precise analysis (voxmelo-cli notes) gives it, within a millisecond.
TEST_F(MidiExport, NotesAsSungKeepTheirTimesOnTheSameBarLines) {
    const std::string cli = VOXMELO_CLI;
    const std::string rootOption = " --root " + root.path().string();
    ASSERT_EQ(std::system((cli + " create --quiet" + rootOption + " >/dev/null").c_str()), 0);
    const std::string onSteps = scratch.File("steps.mid");
    const std::string asSung = scratch.File("sung.mid");
    const std::string csv = scratch.File("notes.csv");
    ASSERT_EQ(std::system((cli + " midi --quiet" + rootOption + " -o " + onSteps).c_str()), 0);
    ASSERT_EQ(std::system((cli + " midi --as-sung --quiet" + rootOption + " -o " + asSung).c_str()),
              0);
    // notes writes the precise analysis of the song as CSV lines of onset, frequency and duration.
    ASSERT_EQ(std::system((cli + " notes " + paths.songPath + " -o " + csv).c_str()), 0);

    std::vector<ReadNote> expected;
    std::ifstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        double onset = 0, frequency = 0, duration = 0;
        // Any line that does not scan as three numbers, such as a header, is skipped.
        if (std::sscanf(line.c_str(), "%lf,%lf,%lf", &onset, &frequency, &duration) == 3) {
            // The frequency becomes the nearest MIDI key, 69 at 440 Hz and 12 keys to an octave:
            // 261.63 Hz gives 69 + 12 × log2(0.5946) ≈ 60.0, so key 60.
            const int key = static_cast<int>(std::lround(69 + 12 * std::log2(frequency / 440)));
            expected.push_back({onset, key, onset + duration});
        }
    }
    const MidiAsRead sung = ReadWithMido(asSung);
    // Requires more than 12 notes, so the comparison cannot pass on an empty or near-empty
    // analysis.
    ASSERT_GT(expected.size(), 12u);
    ASSERT_EQ(sung.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sung.notes[i].key, expected[i].key) << "note " << i;
        EXPECT_NEAR(sung.notes[i].onset, expected[i].onset, kMillisecond) << "note " << i;
        EXPECT_NEAR(sung.notes[i].offset, expected[i].offset, kMillisecond) << "note " << i;
    }
    const MidiAsRead steps = ReadWithMido(onSteps);
    // Both exports come from the same work folder, so their signatures and bar lines must match
    // exactly, not within a tolerance.
    EXPECT_EQ(sung.timeSignatures, steps.timeSignatures);
    EXPECT_EQ(sung.barLines, steps.barLines);
}

// Each broken work folder is refused with one line naming the file and the cause, and the
// MIDI file already there stays as it was.
TEST_F(MidiExport, BrokenMusicDataIsRefusedAndTheOldFileKept) {
    const std::string cli = VOXMELO_CLI;
    ASSERT_EQ(std::system(
                  (cli + " create --quiet --root " + root.path().string() + " >/dev/null").c_str()),
              0);
    // Good copies of the files the cases spoil; they are restored before each case, along with
    // meter 0.
    const std::vector<std::uint8_t> notes = ReadBytes(paths.notesPath);
    const std::vector<std::uint8_t> octaves = ReadBytes(paths.octavePath);
    const std::vector<std::uint8_t> taps = ReadBytes(paths.beatPath);
    // How to spoil the folder, the file the error line must name, and the cause that follows the
    // name.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string file;
        std::string cause;
    };
    const std::string out = scratch.File("old.mid");
    const Case cases[] = {
        {"no note text", [&] { std::filesystem::remove(paths.notesPath); }, paths.notesPath,
         "No such file or directory"},
        {"empty note text", [&] { WriteBytes(paths.notesPath, {}); }, paths.notesPath,
         "holds no music data yet; create it first"},
        {"text that is no note text",
         [&] {
             auto spoiled = notes;
             spoiled[6] = 'X';
             WriteBytes(paths.notesPath, spoiled);
         },
         paths.notesPath, "bar 1 has a token that is neither a note nor a rest"},
        {"a meter changed since the creation", [&] { WriteBytes(paths.meterPath, {1}); },
         paths.notesPath, "bar 1 does not hold 12 steps, as sta.pmt asks"},
        {"octaves cut short",
         [&] {
             // Keeping only 40 bytes leaves octaves for fewer bars than the 6 bars the note text
             // holds.
             WriteBytes(paths.octavePath, {octaves.begin(), octaves.begin() + 40});
         },
         paths.octavePath, "holds octaves for fewer bars than " + paths.notesPath},
        {"an octave digit missing",
         [&] {
             auto spoiled = octaves;
             spoiled[0] = ' ';
             WriteBytes(paths.octavePath, spoiled);
         },
         paths.octavePath, "bar 1 step 1 has no octave digit for its note"},
        {"one tap", [&] { WriteBytes(paths.beatPath, CountBin({500})); }, paths.beatPath,
         "holds fewer than two taps; tap the bars first"},
        {"taps that go back",
         [&] {
             // 2400 after 2500 makes the third tap go back; the message counts bars from 1, so it
             // names bar 3.
             WriteBytes(paths.beatPath, CountBin({500, 2500, 2400, 6500, 8500, 10500, 12500}));
         },
         paths.beatPath, "bar 3 does not start after the bar before it"},
        {"fewer taps than bars of text",
         [&] {
             WriteBytes(paths.beatPath, CountBin({500, 2500, 4500}));
         },
         paths.notesPath,
         "holds notes for 6 bars, but count.bin has taps for 3 bars; create the music data "
         "again"},
        {"a bar too long for a tempo",
         [&] {
             // The seventh tap comes 69.5 s after the sixth, which makes bar 6 too long for a MIDI
             // tempo.
             WriteBytes(paths.beatPath, CountBin({500, 2500, 4500, 6500, 8500, 10500, 80000}));
         },
         paths.beatPath, "bar 6 is too long for a MIDI tempo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the created files and a three-byte old.mid, so the only
        // difference between cases is its own spoil.
        WriteBytes(paths.notesPath, notes);
        WriteBytes(paths.octavePath, octaves);
        WriteBytes(paths.beatPath, taps);
        WriteBytes(paths.meterPath, {0});
        WriteBytes(out, {'o', 'l', 'd'});
        c.spoil();
        const CliRun run = RunCli(scratch, "midi --root " + root.path().string() + " -o " + out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.file + ": " + c.cause + "\n");
        EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        // Three entries must remain in scratch, so a failed export may leave no partly written or
        // temporary file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                                std::filesystem::directory_iterator()),
                  3);  // old.mid, stdout.txt and stderr.txt
    }
    // The taps are restored so that the commands below can fail only because of the output path.
    WriteBytes(paths.beatPath, taps);
    const CliRun missingFolder = RunCli(
        scratch, "midi --root " + root.path().string() + " -o " + scratch.File("no/such.mid"));
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_EQ(missingFolder.err, scratch.File("no/such.mid") + ": No such file or directory\n");
    // Without -o the command is refused with exit code 2, the code these tests expect for a wrong
    // command line, while data and file errors give 1.
    EXPECT_EQ(RunCli(scratch, "midi --root " + root.path().string()).exitCode, 2);
}

}  // namespace
}  // namespace voxmelo
