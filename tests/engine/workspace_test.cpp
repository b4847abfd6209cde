/*
 * Tests a Workspace built over a demo work folder in a temporary directory, with a clock the test
 * sets by hand. The fixture writes the folder in SetUp before it builds the Workspace. TapRound
 * drives the clock and the Workspace's tap capture together, so each tap lands at a known
 * millisecond. The tests check the next step hinted from the song, rhythm and music flags. They
 * also check page bounds and following, clamping of playback starts, proposed bars tied to one
 * song, unsaved-work tracking, and bar-line positions before and after a tap round.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "analysis/placed_bars.h"
#include "musicfiles/demo_work_folder.h"
#include "rhythm/tap_clock.h"
#include "songpages/wave_page.h"
#include "temp_dir.h"
#include "workfiles/song_rate.h"

namespace voxmelo {
namespace {

// Reports the field now as the time, so every tap in a test happens at a millisecond the test
// chose.
class SetClock final : public TapClock {
  public:
    std::int32_t MillisecondsInHour() override { return now; }
    std::int32_t now = 0;
};

// The demo folder: a song of seven bars whose count.bin holds its taps, and music data made
// from them.
class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        space.emplace(BuildWorkPaths(root.path().string()), clock);
    }
    // Starts a capture at 1000 ms, then taps every 2000 ms after it: TapRound(2) taps at 3000 and
    // 5000, which is 2000 and 4000 ms after the start.
    void TapRound(int taps) {
        clock.now = 1000;
        space->taps().StartCapture();
        for (int i = 1; i <= taps; ++i) {
            clock.now = 1000 + i * 2000;
            space->taps().Tap();
        }
    }

    testing::TempDir root;
    SetClock clock;
    // Held in an optional so that it can be built in SetUp, after WriteDemoWorkFolder has filled
    // the folder it reads.
    std::optional<Workspace> space;
    // Its byte count is twenty wave pages and 100 bytes more, so the song spans 21 pages and the
    // last page index is 20.
    const SongData song{44, 20 * kWavePageBytes + 100};
};

TEST_F(WorkspaceTest, TheRhythmOnDiskDecidesWhetherCreatingWaitsForTaps) {
    EXPECT_FALSE(space->StoredRhythm()) << "nothing is read before the folder is";
    EXPECT_TRUE(space->LoadRhythm());
    EXPECT_FALSE(space->MayCreate()) << "no song is displayed yet";
    space->ShowSong(song, 21);
    EXPECT_TRUE(space->MayCreate());
}

TEST_F(WorkspaceTest, TheHintFollowsTheSongTheRhythmAndTheMusic) {
    space->LoadRhythm();
    struct Case {
        bool songInFolder;
        bool hasMusic;
        bool displayed;
        NextStep next;
    };
    // Rows that display the song come last, because the loop never hides a song once it is shown.
    const Case cases[] = {
        {false, false, false, NextStep::kImportSong},
        {true, true, false, NextStep::kDisplayThenEdit},
        {true, false, false, NextStep::kDisplayThenCreate},
        {true, true, true, NextStep::kMusicReady},
        {true, false, true, NextStep::kCreate},
    };
    for (const Case& c : cases) {
        if (c.displayed) {
            space->ShowSong(song, 21);
        }
        EXPECT_EQ(space->Next(c.songInFolder, c.hasMusic), c.next)
            << c.songInFolder << c.hasMusic << c.displayed;
    }
    // A round under way is no rhythm yet, and the music data is no longer the one in use.
    TapRound(2);
    EXPECT_EQ(space->Next(true, true), NextStep::kTap);
    TapRound(4);
    EXPECT_EQ(space->Next(true, true), NextStep::kCreate);
}

TEST_F(WorkspaceTest, ASongWithoutRhythmAsksForTaps) {
    testing::TempDir empty;
    WriteDemoWorkFolder(empty.path().string());
    const WorkPaths paths = BuildWorkPaths(empty.path().string());
    // An all-zero table has no taps, because counting stops at the first zero entry after index 0,
    // so LoadRhythm has no rhythm to report.
    SaveBeatTable(paths.beatPath, BeatTable{});
    Workspace fresh(paths, clock);
    EXPECT_FALSE(fresh.LoadRhythm());
    EXPECT_EQ(fresh.Next(true, false), NextStep::kDisplaySong);
    fresh.ShowSong(song, 21);
    EXPECT_EQ(fresh.Next(true, false), NextStep::kTap);
    EXPECT_FALSE(fresh.MayCreate());
}

TEST_F(WorkspaceTest, PagesStayInsideTheSongAndThePlaybackBringsItsPage) {
    space->ShowSong(song, 21);
    EXPECT_EQ(space->lastPage(), 20);
    EXPECT_TRUE(space->SetPage(20));
    EXPECT_FALSE(space->SetPage(21));
    EXPECT_FALSE(space->SetPage(-1));
    EXPECT_EQ(space->page(), 20);
    // A position 3.5 pages into the song lies on page 3; the 20.5 pages of the next check fall on
    // page 20, which is already shown.
    EXPECT_EQ(space->PageToFollow(3.5 * kWavePageSamples), 3);
    EXPECT_EQ(space->PageToFollow(20.5 * kWavePageSamples), std::nullopt) << "the page shown";
    EXPECT_EQ(space->PageToFollow(song.Samples() + 1), std::nullopt) << "past the song's end";
}

TEST_F(WorkspaceTest, APlaybackFromAPointStartsInsideTheSong) {
    EXPECT_EQ(space->PlayFromSample(2.0), 0u) << "no song shown: from its start";
    space->ShowSong(song, 21);
    // The argument is in seconds: 2.0 gives 2 × kSongRate samples. Values before the start clamp
    // to 0, and values past the end clamp to the song's sample count.
    EXPECT_EQ(space->PlayFromSample(2.0), 2u * kSongRate);
    EXPECT_EQ(space->PlayFromSample(-1.0), 0u);
    EXPECT_EQ(space->PlayFromSample(1e6), std::uint64_t(song.Samples()));
}

TEST_F(WorkspaceTest, ProposedBarsBelongToTheSongTheyWereFoundIn) {
    space->ShowSong(song, 21);
    space->ProposeFor(song);
    space->SetProposedBars(9);
    EXPECT_EQ(space->Unsaved().proposedBars, 9);
    EXPECT_FALSE(space->ShowSong(song, 21)) << "displaying the same song again keeps them";
    EXPECT_EQ(space->Unsaved().proposedBars, 9);
    // Two more bytes are enough to count as another song, so ShowSong reports a change and drops
    // the proposal.
    EXPECT_TRUE(space->ShowSong({44, song.bytes + 2}, 21)) << "a longer song ends them";
    EXPECT_FALSE(space->Unsaved().Any());
}

TEST_F(WorkspaceTest, UnsavedWorkNamesEachPartThatHoldsSome) {
    space->LoadRhythm();
    EXPECT_FALSE(space->Unsaved().Any());
    TapRound(3);
    EXPECT_EQ(space->Unsaved().unusedTaps, 3);
    space->SetNoteEditsUnsaved(true);
    EXPECT_TRUE(space->Unsaved().noteEdits);
    // Reloading the rhythm from disk drops the three taps of the round.
    space->LoadRhythm();
    space->SetNoteEditsUnsaved(false);
    EXPECT_FALSE(space->Unsaved().Any());
}

TEST_F(WorkspaceTest, BarLinesAreWhereTheCreationPlacedThemUntilARoundStarts) {
    space->LoadRhythm();
    const std::vector<double> placed = LoadPlacedBarStarts(space->paths()).barStarts;
    EXPECT_EQ(space->BarLineSamples(50), placed);
    TapRound(2);
    const std::vector<double> fresh = space->BarLineSamples(50);
    ASSERT_EQ(fresh.size(), 2u);
    // The two taps of the round came 2000 and 4000 ms after the capture started.
    EXPECT_DOUBLE_EQ(fresh[0], ClassicBarStart(2000, 50));
    EXPECT_DOUBLE_EQ(fresh[1], ClassicBarStart(4000, 50));
}

}  // namespace
}  // namespace voxmelo
