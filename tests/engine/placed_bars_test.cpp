// The record of where a creation placed its bars, and the one answer every output takes its
// bars from: the record while it names the count.bin and voice1.bin in place, the taps
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/placed_bars.h"
#include "analysis/window_plan.h"
#include "cli_run.h"
#include "creationundo/creation_undo.h"
#include "export/export_writers.h"
#include "export/work_folder_export.h"
#include "midi/midi_export.h"
#include "musicfiles/count_file.h"
#include "musicfiles/placed_bars_file.h"
#include "notemodel/music_data_files.h"
#include "notemodel/note_edits.h"
#include "practice/placed_notes.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;
using testing::WriteBytes;

TEST(PlacedBarsFile, RoundTripsAndRefusesDamageNamingTheFileAndCause) {
    const PlacedBars bars{0x0123456789abcdefull, 42, {-441.5, 88200.0, 176400.25}};
    const auto good = EncodePlacedBars(bars);
    const PlacedBars read = DecodePlacedBars(MemoryByteSource(good, "x.bars"));
    EXPECT_EQ(read.beatsKey, bars.beatsKey);
    EXPECT_EQ(read.notesKey, bars.notesKey);
    EXPECT_EQ(read.barStarts, bars.barStarts);

    const auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + long(at));
        return out;
    };
    auto shorter = good;
    shorter.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* cause;
    };
    const Case cases[] = {
        {"empty", {}, "no VXPB header"},
        {"other magic", with(0, {'V', 'X', 'P', 'C'}), "no VXPB header"},
        {"other version", with(4, {2, 0, 0, 0}), "format version 2"},
        {"short body", shorter, "states 3 bars but holds 51 bytes"},
        {"count too large", with(24, {0xff, 0xff, 0xff, 0xff}), "bars but holds 52 bytes"},
        {"not after the one before", with(36, {0, 0, 0, 0, 0, 0, 0xf0, 0xc0}),
         "bar 2 does not start after the one before"},
        {"not a number", with(28, {0, 0, 0, 0, 0, 0, 0xf8, 0x7f}), "bar 1 has no start"},
        {"infinite", with(44, {0, 0, 0, 0, 0, 0, 0xf0, 0x7f}), "bar 3 has no start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePlacedBars(MemoryByteSource(c.bytes, "x.bars"));
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.path(), "x.bars");
            EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
        }
    }
}

// The demo folder (taps right on the sung beats) created by the precise analysis: its bars
// start where the beats are sung, not 100 ms before each tap.
class PlacedBarsOfAFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RunCli(scratch, "demo --quiet " + root.path().string()).exitCode, 0);
        paths = BuildWorkPaths(root.path().string());
        Create("precise");
        taps = ComputeTapPositions(LoadBeatTable(paths.beatPath), 0);
        precise = LoadPlacedBarStarts(paths).barStarts;
    }

    void Create(const std::string& analysis) {
        ASSERT_EQ(RunCli(scratch, "create --quiet --analysis " + analysis + " --root " +
                                      root.path().string())
                      .exitCode,
                  0);
    }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
    std::vector<double> taps;
    std::vector<double> precise;
};

TEST_F(PlacedBarsOfAFolder, ThePreciseCreationsBarsStartOnTheSungBeats) {
    ASSERT_EQ(precise.size(), 7u);
    for (std::size_t bar = 0; bar < precise.size(); ++bar) {
        // Bars of 2 s from 0.5 s; the analysis hears the demo's soft attacks a little late.
        EXPECT_NEAR(precise[bar] / 44100.0, 0.5 + 2.0 * double(bar), 0.020) << bar;
        EXPECT_NEAR(taps[bar] / 44100.0, 0.4 + 2.0 * double(bar), 1e-9) << bar;
    }
    // The lane, the note model and the MIDI tempo map all take these bars.
    EXPECT_EQ(LoadPlacedMusic(paths).barStarts, precise);
    MusicDataFiles files(paths);
    EXPECT_EQ(files.Load().rhythm().barStarts, precise);
}

// Whatever happens to the music data afterwards, the bars are those its notes were placed on.
TEST_F(PlacedBarsOfAFolder, TheBarsFollowTheMusicDataThroughWhatChangesIt) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool precise;  // the precise creation's bars, else the classic placement of the taps
    };
    const auto save = [&] {
        MusicDataFiles files(paths);
        NoteModel model = files.Load();
        Transpose(model, 0, model.notes().size(), 2)->Do(model);
        files.Save(model);
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"a classic creation on the same taps", [&] { Create("classic"); }, false},
        {"a classic creation, then its undo",
         [&] {
             Create("classic");
             UndoLastCreation(paths);
         },
         true},
        {"a precise creation undone to the classic one before it",
         [&] {
             Create("classic");
             Create("precise");
             UndoLastCreation(paths);
         },
         false},
        {"notes edited and saved", save, true},
        {"notes edited and saved, then a classic creation",
         [&] {
             save();
             Create("classic");
         },
         false},
        {"voice1.bin changed by another program",
         [&] {
             auto notes = ReadBytes(paths.notesPath);
             notes[6] = notes[6] == 'C' ? 'D' : 'C';
             WriteBytes(paths.notesPath, notes);
         },
         false},
        {"count.bin changed by another program",
         [&] {
             BeatTable beats = LoadBeatTable(paths.beatPath);
             beats[1] += 1;
             SaveBeatTable(paths.beatPath, beats);
         },
         false},
        {"no record", [&] { std::filesystem::remove(paths.placedBarsPath); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create("precise");
        c.change();
        const BarPlacement placement = LoadPlacedBarStarts(paths);
        const auto expected =
            c.precise ? precise : ClassicBarStarts(LoadBeatTable(paths.beatPath), 0);
        EXPECT_EQ(placement.barStarts, expected);
        if (!c.precise) {
            // The demo's taps are on the sung bar starts (one moved by 1 ms): so are the
            // classic notes.
            for (std::size_t bar = 0; bar < expected.size(); ++bar) {
                EXPECT_NEAR(expected[bar] / 44100.0, 0.5 + 2.0 * double(bar), 0.0015) << bar;
            }
        }
        if (c.precise) {
            EXPECT_TRUE(placement.recorded);
        }
    }
}

// A damaged or forged record is Voxmelo's own help, not the music data: every output passes it
// over with a notice naming it and reads the bars from count.bin.
TEST_F(PlacedBarsOfAFolder, ADamagedRecordIsPassedOverWithItsNameSaid) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* cause;
    };
    auto fewer = DecodePlacedBars(FileByteSource(paths.placedBarsPath));
    fewer.barStarts.pop_back();
    // Once "a MIDI delta time or length beyond 0x0FFFFFFF", naming no file.
    auto forged = DecodePlacedBars(FileByteSource(paths.placedBarsPath));
    forged.barStarts.back() = 1e12;
    const Case cases[] = {
        {"garbage", {'x', 'y'}, "not a record of placed bars"},
        {"a bar short", EncodePlacedBars(fewer), "holds 6 bars, but count.bin has taps for 7"},
        {"a bar far off", EncodePlacedBars(forged), "bar 7 lies far from where its tap puts it"},
    };
    WriteBytes(paths.placedBarsPath, {'x'});
    const auto classic = LoadPlacedMusic(paths).barStarts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(paths.placedBarsPath, c.bytes);
        EXPECT_EQ(LoadPlacedMusic(paths).barStarts, classic);
        EXPECT_NO_THROW(MusicDataFiles(paths).Load());
        for (const char* verb : {"midi", "render-notes"}) {
            const auto run =
                RunCli(scratch, std::string(verb) + " --quiet --root " + root.path().string() +
                                    " -o " + scratch.File("out"));
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.err.find(paths.placedBarsPath + ": passed over ("), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        }
    }
}

}  // namespace
}  // namespace voxmelo
