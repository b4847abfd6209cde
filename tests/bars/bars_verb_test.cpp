// voxmelo-cli bars on a sung work folder: what it prints, what --write leaves in count.bin, and
// what it refuses.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "barred_song.h"
#include "bars/tap_values.h"
#include "cli_run.h"
#include "musicfiles/count_file.h"
#include "musicfiles/settings_file.h"
#include "sung_work_folder.h"
#include "temp_dir.h"

namespace voxmelo::bars {
namespace {

using testing::RunCli;
using testing::TempDir;

// Fixture: each test gets a work folder holding a sung six-bar song and a count.bin of four taps;
// root_ is that folder and scratch_ is passed to every RunCli call.
class BarsVerbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::SongShape shape;
        shape.bars = 6;
        shape.rubato = 0.0;
        // A fixed seed composes the same song on every run, so bar starts and expected output stay
        // the same.
        std::mt19937 random(8);
        song_ = testing::ComposeBarredSong(shape, 100.0, random);
        std::vector<std::int32_t> taps;
        for (std::size_t b = 0; b < 4; ++b) {
            // Each tap is made from one of the first four bar starts moved 60 ms late, so
            // following has a lag to correct.
            taps.push_back(TapForBarStart(song_.barStarts[b] + 0.06, 0));
        }
        paths_ = testing::WriteSungWorkFolder(
            root_.path().string(), testing::SingSong(song_.sung, testing::Voice{}, song_.seconds),
            taps, 16);
    }

    // Points the command at the fixture's work folder.
    std::string Root() const { return "--root " + root_.path().string(); }

    // The printed bar starts, each checked for its three decimals.
    std::vector<double> Starts(const std::string& out) const {
        std::vector<double> starts;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // Exactly three digits after the point: for "12.345" the size is 6 and the point is at
            // 2, so 6 - 2 = 4.
            EXPECT_EQ(line.size() - line.find('.'), 4u) << line;
            starts.push_back(std::stod(line));
        }
        return starts;
    }

    TempDir root_;
    TempDir scratch_;
    testing::BarredSong song_;
    WorkPaths paths_;
};

TEST_F(BarsVerbTest, PrintsTheBarsOfTheWholeSongAndWritesThemOnlyWhenAsked) {
    for (const char* how : {"--find", "--follow 4", "--follow=3"}) {
        const auto before = testing::ReadBytes(paths_.beatPath);
        const auto run = RunCli(scratch_, "bars " + Root() + " " + how);
        ASSERT_EQ(run.exitCode, 0) << how << ": " << run.err;
        const std::vector<double> starts = Starts(run.out);
        ASSERT_EQ(starts.size(), song_.barStarts.size()) << how << "\n" << run.out;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_NEAR(starts[i], song_.barStarts[i], 0.07) << how << ", bar " << i;
        }
        EXPECT_EQ(testing::ReadBytes(paths_.beatPath), before) << how;
    }
    // With --write the saved beats, read back as bar starts, must match the printed ones within 1
    // ms, the precision of three decimals.
    const auto run = RunCli(scratch_, "bars --write --find -q " + Root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<double> printed = Starts(run.out);
    const std::vector<double> written = BarStartsOfBeats(LoadBeatTable(paths_.beatPath), 0);
    ASSERT_EQ(written.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_NEAR(written[i], printed[i], 0.001);
    }
}

// Usage errors exit with 2 and input faults with 1; each must print only to stderr.
TEST_F(BarsVerbTest, RefusesAndLeavesCountBinAlone) {
    struct Case {
        const char* args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"", 2, "bars needs --find or --follow N"},
        {"--find --follow 4", 2, "bars needs --find or --follow N"},
        {"--follow 1", 2, "--follow needs a number of taps, at least 2"},
        {"--follow x", 2, "--follow needs a number of taps"},
        {"--follow 5 --write", 1, "count.bin: holds 4 taps; following needs the first 5"},
        {"--find --write extra", 2, "bars takes no arguments"},
        {"--find --bpm 5", 2, "--bpm needs beats a minute, 20 to 300"},
        {"--find --shift-beats one", 2, "--shift-beats needs a number of beats"},
    };
    // Read once, since no refused run may change count.bin.
    const auto before = testing::ReadBytes(paths_.beatPath);
    for (const Case& c : cases) {
        const auto run = RunCli(scratch_, "bars " + Root() + " " + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
    // Without the song even a valid --write fails, must name the missing file, and must not touch
    // count.bin.
    std::filesystem::remove(paths_.songPath);
    const auto run = RunCli(scratch_, "bars --find --write " + Root());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(paths_.songPath), std::string::npos) << run.err;
    EXPECT_EQ(testing::ReadBytes(paths_.beatPath), before);
}

// How sure it is goes to stderr; a beat's shift moves every printed bar by its bar's quarter.
TEST_F(BarsVerbTest, SaysHowSureItIsAndShiftsByBeats) {
    // The unshifted bars are the baseline for every shift compared below.
    const auto plain = RunCli(scratch_, "bars --find " + Root());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.err.find("bars, sure of them"), std::string::npos) << plain.err;
    // Six bars is an even count, so no warning about bars in pairs is expected.
    EXPECT_EQ(plain.err.find("in pairs"), std::string::npos) << plain.err;
    // A bar earlier, the first bar falls before the song: five bars, the fifth without notes.
    const auto odd = RunCli(scratch_, "bars --find --shift-beats -4 " + Root());
    ASSERT_EQ(Starts(odd.out).size(), 5u) << odd.out;
    EXPECT_NE(odd.err.find("Bar 5 is not written: the note text holds bars in pairs; tap one "
                           "more bar."),
              std::string::npos)
        << odd.err;
    // Following taps reports their timing as well.
    const auto followed = RunCli(scratch_, "bars --follow 4 " + Root());
    EXPECT_NE(followed.err.find("Your taps came"), std::string::npos) << followed.err;
    // The tempo is fixed at 100 beats a minute so the shifted runs find the same bar length as the
    // baseline.
    for (const char* shift : {"1", "-1", "+2"}) {
        const auto run = RunCli(
            scratch_, "bars --find --bpm 100 --shift-beats " + std::string(shift) + " " + Root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<double> before = Starts(plain.out);
        const std::vector<double> after = Starts(run.out);
        const int beats = std::stoi(shift);
        // A shift may drop at most the first bar.
        ASSERT_GE(after.size() + 1, before.size()) << shift;
        // The first bar may move before the song and be left out.
        const std::size_t skipped = before.size() - after.size();
        // The first and last printed bars are not checked, since a shift may move the song's first
        // or last bar differently.
        for (std::size_t i = 1; i + 1 < after.size(); ++i) {
            const std::size_t b = i + skipped;
            // A beat is a quarter of that bar's length: for bars 2.4 s long, at 100 bpm, a shift
            // of +2 expects each start 1.2 s later.
            const double beat = (before[b + 1] - before[b]) / 4.0;
            EXPECT_NEAR(after[i], before[b] + beats * beat, 0.02) << shift << ", bar " << i;
        }
    }
}

TEST_F(BarsVerbTest, FindsBarsTheNoiseSettingHidesAndRefusesASongWithNoSinging) {
    const auto findWithNoiseLevel = [&](int noiseLevel) {
        SettingsBytes settings = LoadSettings(paths_.settingsPath);
        // Byte 1 of the settings holds the noise level that the lambda sets before each run.
        settings[1] = static_cast<std::uint8_t>(noiseLevel);
        SaveSettings(paths_.settingsPath, settings);
        return RunCli(scratch_, "bars --find " + Root());
    };
    const auto open = findWithNoiseLevel(0);
    ASSERT_EQ(open.exitCode, 0) << open.err;
    const auto gated = findWithNoiseLevel(100);
    // A level that hides all the singing still exits with 0 and prints the same bars as level 0,
    // with a warning on stderr.
    EXPECT_EQ(gated.exitCode, 0) << gated.err;
    EXPECT_NE(gated.err.find("noise level setting (100) hides all the singing"), std::string::npos)
        << gated.err;
    EXPECT_EQ(gated.out, open.out);
    // Level 0 is restored so the next refusal comes from silence alone and not from the setting.
    findWithNoiseLevel(0);
    // Four seconds of silent 16-bit mono samples: nothing to find, so --write must fail with exit
    // 1 and print nothing.
    WriteFileAtomically(paths_.songPath,
                        testing::MonoWavOf(std::vector<std::int16_t>(44100 * 4, 0)));
    const auto run = RunCli(scratch_, "bars --find --write " + Root());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("No singing to find bars in."), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
}  // namespace voxmelo::bars
