// voxmelo-cli music: the music data printed as a table of notes and replaced by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "music_work_folder.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::MusicWorkFolder;
using testing::RunCli;
using testing::Slurp;
using testing::TempDir;
using testing::VariedSteps;
using testing::WriteBytes;

// Writes the string's bytes unchanged, so CR LF line ends and a byte-order mark reach the file
// exactly as given.
void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(MusicVerb, TheDemoStartsWithTheMiddleC) {
    TempDir scratch;
    const std::string root = scratch.File("root");
    // demo builds a work folder at root and create fills its music data; the printed table starts
    // with a header, then the first note at bar 1, step 1, 8 steps long, key 60.
    ASSERT_EQ(RunCli(scratch, "demo " + root).exitCode, 0);
    ASSERT_EQ(RunCli(scratch, "create --quiet --root " + root).exitCode, 0);
    const CliRun run = RunCli(scratch, "music --root " + root);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("bar,step,steps,midi\n1,1,8,60\n")) << run.out;
}

// Printing, then setting the printed table, leaves every file as it was; an edited table
// comes back as it was set.
TEST(MusicVerb, TablesRoundTripOnFoldersOfEveryKind) {
    // Eight folders in all: both meters, 7 and 10 bars, and both values of direct; the VariedSteps
    // seed changes with the bars and with direct.
    for (int stepsPerBar : {12, 16}) {
        for (int bars : {7, 10}) {
            for (bool direct : {true, false}) {
                SCOPED_TRACE(std::to_string(stepsPerBar) + " steps, " + std::to_string(bars) +
                             " bars, direct " + std::to_string(direct));
                MusicWorkFolder folder(stepsPerBar, bars, direct,
                                       VariedSteps(bars, stepsPerBar, 40 + bars + direct));
                const std::string root = folder.root.path().string();
                TempDir scratch;
                const auto before = folder.Files();
                const CliRun printed = RunCli(scratch, "music --root " + root);
                ASSERT_EQ(printed.exitCode, 0) << printed.err;
                const std::string table = scratch.File("music.csv");
                // Short switches may be written together.
                ASSERT_EQ(RunCli(scratch, "music --root " + root + " -qo " + table).exitCode, 0);
                EXPECT_EQ(Slurp(table), printed.out);

                const CliRun set = RunCli(scratch, "music --root " + root + " --set " + table);
                ASSERT_EQ(set.exitCode, 0) << set.err;
                // Setting the unedited table must leave every file byte for byte as it was.
                EXPECT_EQ(folder.Files(), before);

                // Every note a semitone up, where it can go, and the last note gone; saved as a
                // spreadsheet saves UTF-8, with a byte-order mark.
                std::string edited =
                    "\xEF\xBB\xBF"
                    "bar,step,steps,midi\r\n";
                std::vector<std::string> lines;
                // Splits the printed text after its header into lines without their newlines; each
                // find stops at the next newline.
                for (std::size_t at = printed.out.find('\n') + 1; at < printed.out.size();) {
                    const std::size_t end = printed.out.find('\n', at);
                    lines.push_back(printed.out.substr(at, end - at));
                    at = end + 1;
                }
                // The last note is dropped, so the edited table also checks that a note can be
                // removed.
                lines.pop_back();
                std::string expected = "bar,step,steps,midi\n";
                for (const std::string& line : lines) {
                    const std::size_t comma = line.rfind(',');
                    const int key = std::stoi(line.substr(comma + 1));
                    const std::string moved =
                        line.substr(0, comma + 1) + std::to_string(key < 83 ? key + 1 : key);
                    edited += moved + "\r\n";
                    expected += moved + "\n";
                }
                WriteText(table, edited);
                ASSERT_EQ(RunCli(scratch, "music --root " + root + " --set " + table).exitCode, 0);
                // The reprinted table has LF line ends and no byte-order mark, so --set accepted
                // the CR LF ends and skipped the mark.
                EXPECT_EQ(RunCli(scratch, "music --root " + root).out, expected);
                const auto after = folder.Files();
                // Only the note text and octave files may change; the other files are compared by
                // index, so Files must list them in the same order both times.
                for (std::size_t i = 0; i < before.size(); ++i) {
                    if (before[i].first != folder.paths.notesPath &&
                        before[i].first != folder.paths.octavePath) {
                        EXPECT_EQ(after[i], before[i]) << before[i].first;
                    }
                }
            }
        }
    }
}

TEST(MusicVerb, LinesThatDoNotFitAreRefusedAndNothingIsWritten) {
    // Seven bars of 12 steps: the note text holds six.
    MusicWorkFolder folder(12, 7, true, VariedSteps(7, 12, 5));
    const std::string root = folder.root.path().string();
    const std::string header = "bar,step,steps,midi\n";
    const std::pair<std::string, std::string> cases[] = {
        {header + "1,1,4,60\n7,1,4,60\n", "line 3: bar 7 lies outside the 6 bars"},
        {header + "0,1,4,60\n", "line 2: bar 0 lies outside"},
        {header + "2,13,1,60\n", "line 2: the note does not fit in the 12 steps"},
        {header + "2,10,4,60\n", "line 2: the note does not fit"},
        {header + "2,1,0,60\n", "line 2: the note does not fit"},
        {header + "1,5,4,60\n\n1,1,5,62\n", "line 4: the note overlaps the note of line 2"},
        {header + "1,1,4,35\n", "line 2: midi 35 cannot be held"},
        {header + "1,1,4,84\n", "line 2: midi 84 cannot be held"},
        {header + "1,1,4\n", "line 2: is not four whole numbers"},
        {header + "1,1,4,60,\n", "line 2: is not four whole numbers"},
        {header + "1, 1,4,60\n", "line 2: is not four whole numbers"},
        {header + "one,1,4,60\n", "line 2: is not four whole numbers"},
        {"1,1,4,60\n", "line 1: the table must start with the header bar,step,steps,midi"},
        {"", "is empty"},
    };
    const auto before = folder.Files();
    TempDir scratch;
    const std::string table = scratch.File("table.csv");
    for (const auto& [text, message] : cases) {
        WriteText(table, text);
        const CliRun run = RunCli(scratch, "music --root " + root + " --set " + table);
        EXPECT_EQ(run.exitCode, 1) << text;
        // Each message is matched as a substring after the table path, so the text that follows
        // it, such as the bar count for bar 0, is left open.
        EXPECT_NE(run.err.find(table + ": " + message), std::string::npos) << run.err;
        // A refused table must change no file at all, not even partly.
        EXPECT_EQ(folder.Files(), before) << text;
    }
    // Exit code 2 is for a command line the verb does not take, --set with -o or a stray word; 1
    // is for a missing table or root folder.
    const std::pair<std::string, int> commandLines[] = {
        {"music --root " + root + " --set " + table + " -o " + scratch.File("out.csv"), 2},
        {"music --root " + root + " extra", 2},
        {"music --root " + root + " --set " + scratch.File("missing.csv"), 1},
        {"music --root " + scratch.File("nowhere"), 1},
    };
    for (const auto& [line, code] : commandLines) {
        const CliRun run = RunCli(scratch, line);
        EXPECT_EQ(run.exitCode, code) << line;
        EXPECT_FALSE(run.err.empty()) << line;
    }
    EXPECT_EQ(folder.Files(), before);
}

}  // namespace
}  // namespace voxmelo
