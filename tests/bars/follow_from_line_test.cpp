// The bars after a line the singer put in place, followed anew from the singing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "barred_song.h"
#include "bars/follow_from_line.h"

namespace voxmelo::bars {
namespace {

using testing::BarredSong;
using testing::SongShape;

std::vector<precise::NoteAsSung> AsTranscribed(const BarredSong& song) {
    std::vector<precise::NoteAsSung> notes;
    for (const auto& note : song.sung) {
        notes.push_back({note.onset + 0.015, note.duration - 0.04,
                         440.0 * std::exp2((note.semitone - 69.0) / 12.0), note.semitone});
    }
    return notes;
}

// Lines right up to bar `from` (the singer's, a little off the onsets), then a grid at the
// wrong tempo: the lines up to `from` stay exactly, the rest land on the sung bars.
TEST(FollowFromLineTest, TheBarsAfterTheLineFollowTheSinging) {
    struct Case {
        const char* what;
        int stepsPerBar;
        double startTempo;
        double endTempo;
        std::size_t from;
    };
    for (const Case& c : {Case{"4/4, steady, from bar 6", 16, 1.0, 1.0, 5},
                          Case{"3/4, steady, from bar 3", 12, 1.0, 1.0, 2},
                          Case{"4/4, slowing, from bar 8", 16, 1.1, 0.85, 7}}) {
        SCOPED_TRACE(c.what);
        SongShape shape;
        shape.bars = 16;
        shape.stepsPerBar = c.stepsPerBar;
        shape.rubato = 0.0;
        shape.startTempo = c.startTempo;
        shape.endTempo = c.endTempo;
        std::mt19937 random(3);
        const BarredSong song = testing::ComposeBarredSong(shape, 96.0, random);
        std::vector<double> lines;
        for (std::size_t b = 0; b <= c.from; ++b) {
            lines.push_back(song.barStarts[b] + (b % 2 == 0 ? 0.01 : -0.01));
        }
        const double wrongBar = 0.8 * (song.barStarts[c.from] - song.barStarts[c.from - 1]);
        while (lines.size() < song.barStarts.size() + 3) {
            lines.push_back(lines.back() + wrongBar);
        }
        const std::vector<double> followed =
            FollowFromLine(AsTranscribed(song), lines, c.from, c.stepsPerBar);
        ASSERT_EQ(followed.size(), song.barStarts.size());
        for (std::size_t b = 0; b < followed.size(); ++b) {
            if (b <= c.from) {
                EXPECT_EQ(followed[b], lines[b]) << "bar " << b + 1;
            } else {
                EXPECT_NEAR(followed[b], song.barStarts[b], 0.07) << "bar " << b + 1;
            }
        }
    }
}

// The first line has no bar before it to give the tempo; past the last there is no line; no
// singing, nothing to follow: the lines stay.
TEST(FollowFromLineTest, LeavesTheLinesWhenThereIsNothingToFollowFrom) {
    const std::vector<double> lines{1.0, 3.0, 5.0};
    const std::vector<precise::NoteAsSung> notes{{1.0, 0.5, 440.0, 69}, {3.0, 0.5, 440.0, 69}};
    EXPECT_EQ(FollowFromLine(notes, lines, 0, 16), lines);
    EXPECT_EQ(FollowFromLine(notes, lines, 3, 16), lines);
    EXPECT_EQ(FollowFromLine({}, lines, 1, 16), lines);
}

}  // namespace
}  // namespace voxmelo::bars
