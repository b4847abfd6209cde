// Finding and following bars on note lists as the precise analysis gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "barred_song.h"
#include "bars/bar_tracker.h"

namespace voxmelo::bars {
namespace {

using testing::BarredSong;
using testing::SongShape;

std::vector<precise::NoteAsSung> AsTranscribed(const BarredSong& song) {
    std::vector<precise::NoteAsSung> notes;
    for (const auto& note : song.sung) {
        // The analysis hears a sung note a little after it starts and parts touching notes.
        notes.push_back({note.onset + 0.015, note.duration - 0.04,
                         440.0 * std::exp2((note.semitone - 69.0) / 12.0), note.semitone});
    }
    return notes;
}

// Every true bar start has a found one within 70 ms, and no more are found.
void ExpectBars(const std::vector<double>& truth, const std::vector<double>& found,
                const char* what) {
    const auto list = [](const std::vector<double>& starts) {
        std::ostringstream text;
        for (double start : starts) {
            text << ' ' << start;
        }
        return text.str();
    };
    ASSERT_EQ(found.size(), truth.size())
        << what << "\ntrue " << list(truth) << "\nfound" << list(found);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        EXPECT_NEAR(found[i], truth[i], 0.07) << what << ", bar " << i;
    }
}

struct ShapeCase {
    const char* what;
    SongShape shape;
    double beatsPerMinute;
};

std::vector<ShapeCase> ShapeCases() {
    SongShape steady;
    steady.bars = 16;
    steady.rubato = 0.0;
    steady.phrasePickups = 0.0;
    steady.heldOverBar = 0.0;
    steady.wholeBarRests = 0.0;
    steady.timingWobble = 0.01;
    SongShape three = steady;
    three.stepsPerBar = 12;
    SongShape slowing = steady;
    slowing.startTempo = 1.15;
    slowing.endTempo = 0.8;
    SongShape pickup = steady;
    pickup.pickupSteps = 4;
    pickup.phrasePickups = 1.0;
    SongShape held = steady;
    held.heldOverBar = 0.5;
    held.wholeBarRests = 1.0;
    return {{"4/4 at 72", steady, 72.0},
            {"4/4 at 128", steady, 128.0},
            {"3/4 at 96", three, 96.0},
            {"slowing from 115 to 80", slowing, 100.0},
            {"a pickup and phrases that start early", pickup, 90.0},
            {"held notes and bars of rest", held, 100.0}};
}

TEST(BarTrackerTest, FindsTheBarsOfCleanSinging) {
    for (const ShapeCase& c : ShapeCases()) {
        std::mt19937 random(5);
        const BarredSong song = testing::ComposeBarredSong(c.shape, c.beatsPerMinute, random);
        ExpectBars(song.barStarts, FindBarStarts(AsTranscribed(song), c.shape.stepsPerBar), c.what);
    }
}

// Notes held over the bar line and a bar of rest after most phrases leave many bar starts
// silent and the half bars as full of onsets: the phrases that begin after each rest, on the bar
// start or a beat before it, tell the one from the other. Each of these songs was found on the
// half bar before.
TEST(BarTrackerTest, FindsTheBarStartWhereHeldNotesAndRestsHideIt) {
    SongShape held;
    held.bars = 16;
    held.heldOverBar = 0.4;
    held.wholeBarRests = 0.6;
    for (double beatsPerMinute : {80.0, 96.0, 110.0, 124.0}) {
        std::mt19937 random(1);
        const BarredSong song = testing::ComposeBarredSong(held, beatsPerMinute, random);
        const std::string what = "held notes and rests at " + std::to_string(int(beatsPerMinute));
        ExpectBars(song.barStarts, FindBarStarts(AsTranscribed(song), 16), what.c_str());
    }
}

TEST(BarTrackerTest, FollowsFourLateTapsOverTheWholeSong) {
    for (const ShapeCase& c : ShapeCases()) {
        std::mt19937 random(6);
        const BarredSong song = testing::ComposeBarredSong(c.shape, c.beatsPerMinute, random);
        // Four taps from the song's fifth bar, 90 ms late: bars before them are found too.
        std::vector<double> taps;
        for (std::size_t b = 4; b < 8; ++b) {
            taps.push_back(song.barStarts[b] + 0.09);
        }
        const std::vector<double> followed =
            FollowBarStarts(AsTranscribed(song), taps, c.shape.stepsPerBar);
        ExpectBars(song.barStarts, followed, c.what);
    }
}

TEST(BarTrackerTest, NeedsNotesAndTwoTaps) {
    EXPECT_TRUE(FindBarStarts({}, 16).empty());
    EXPECT_EQ(FollowBarStarts({}, {1.0, 3.0}, 16), (std::vector<double>{1.0, 3.0}));
    const std::vector<precise::NoteAsSung> notes = {{1.02, 0.5, 220.0, 57}};
    EXPECT_EQ(FollowBarStarts(notes, {1.0}, 16), (std::vector<double>{1.0}));
    // Taps that cover all the singing are only moved onto it, those with no onset near by the
    // taps' common lateness.
    EXPECT_EQ(FollowBarStarts(notes, {1.0, 3.0}, 16), (std::vector<double>{1.02, 3.02}));
}

}  // namespace
}  // namespace voxmelo::bars
