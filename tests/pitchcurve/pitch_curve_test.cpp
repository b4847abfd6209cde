/*
 * Checks ComputePitchCurve against songs built from known notes. Each test sings notes with a
 * testing::Voice, wraps the samples in a mono WAV and reads the curve back through a
 * MemoryByteSource whose sample data starts at kHeader. The tests cover three things: that voiced
 * points sit on each note's semitone and are absent in rests, that frame numbers count from the
 * start of the sample data and ascend, and that an exception thrown from the progress callback
 * leaves ComputePitchCurve.
 */
#include "pitchcurve/pitch_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sung_song.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo {
namespace {

using testing::MeantNote;

// Offset of the sample data in MonoWavOf's output, passed as the data start; the second test moves
// the data to show that frames count from there.
constexpr std::uint64_t kHeader = 44;

PitchCurve CurveOf(const std::vector<MeantNote>& notes, const testing::Voice& voice,
                   double seconds) {
    const auto wav = testing::MonoWavOf(testing::SingSong(notes, voice, seconds));
    // The curve covers the bytes from kHeader to the end of the file.
    return ComputePitchCurve(MemoryByteSource(wav), kHeader, wav.size(), 0);
}

// The points whose time lies in [from, to) seconds.
std::vector<PitchPoint> PointsBetween(const PitchCurve& curve, double from, double to) {
    std::vector<PitchPoint> out;
    for (const PitchPoint& point : curve.points) {
        // Each point's frame goes through SecondsOfFrame, so the windows below can be given in
        // seconds.
        const double t = PitchCurve::SecondsOfFrame(point.frame);
        if (t >= from && t < to) {
            out.push_back(point);
        }
    }
    return out;
}

TEST(PitchCurve, FollowsEachSungNoteOnItsRowAndIsSilentInTheRests) {
    const std::vector<MeantNote> notes = {{0.5, 0.8, 57}, {1.8, 0.6, 64}, {3.0, 1.0, 50}};
    struct Case {
        const char* name;
        double tuning;
        double vibrato;
    };
    for (const Case& c : {Case{"in tune", 0.0, 0.0}, Case{"40 cents sharp", 0.4, 0.0},
                          Case{"30 cents flat with vibrato", -0.3, 0.25}}) {
        SCOPED_TRACE(c.name);
        testing::Voice voice;
        voice.tuning = c.tuning;
        voice.vibratoDepth = c.vibrato;
        voice.scoop = 0.0;
        const PitchCurve curve = CurveOf(notes, voice, 4.5);
        for (const MeantNote& note : notes) {
            // The middle of the note, clear of its onset and release.
            const auto inside =
                PointsBetween(curve, note.onset + 0.15, note.onset + note.duration - 0.15);
            // For the 0.8 s note the window runs from 0.65 to 1.15 s and the bound is 0.8 * 100 -
            // 35 = 45 points, so across that half second a point is needed about every 11 ms.
            ASSERT_GE(inside.size(), std::size_t(note.duration * 100 - 35)) << note.semitone;
            for (const PitchPoint& point : inside) {
                // Only vibrato widens the band. In the 40-cents-sharp case it stays 0.15, so the
                // curve must give the note's own semitone rather than the detuned pitch; with
                // vibrato 0.25 the band is 0.4.
                EXPECT_NEAR(point.midi, note.semitone, c.vibrato + 0.15) << point.frame;
            }
        }
        // Rests: before the first onset at 0.5 s, between the first note's end at 1.3 s and the
        // next onset at 1.8 s, and after the last note ends at 4.0 s.
        EXPECT_TRUE(PointsBetween(curve, 0.0, 0.4).empty());
        EXPECT_TRUE(PointsBetween(curve, 1.4, 1.7).empty());
        EXPECT_TRUE(PointsBetween(curve, 4.1, 4.5).empty());
    }
}

TEST(PitchCurve, FramesAscendAndStartWhereTheSampleDataStarts) {
    testing::Voice voice;
    const auto samples = testing::SingSong({{0.5, 1.0, 60}}, voice, 2.0);
    const auto wav = testing::MonoWavOf(samples);
    // The same samples behind a longer header start at the same frames.
    std::vector<std::uint8_t> padded(wav.begin(), wav.begin() + kHeader);
    // Adds 100 zero bytes after the header, so the same samples start at byte kHeader + 100.
    padded.resize(kHeader + 100, 0);
    padded.insert(padded.end(), wav.begin() + kHeader, wav.end());
    const PitchCurve plain = ComputePitchCurve(MemoryByteSource(wav), kHeader, wav.size(), 0);
    const PitchCurve shifted =
        ComputePitchCurve(MemoryByteSource(padded), kHeader + 100, padded.size(), 0);
    ASSERT_FALSE(plain.points.empty());
    ASSERT_EQ(plain.points.size(), shifted.points.size());
    for (std::size_t i = 0; i < plain.points.size(); ++i) {
        EXPECT_EQ(plain.points[i].frame, shifted.points[i].frame);
        // Exact equality: the extra header bytes must not change any pitch value either.
        EXPECT_EQ(plain.points[i].midi, shifted.points[i].midi);
        if (i > 0) {
            EXPECT_LT(plain.points[i - 1].frame, plain.points[i].frame);
        }
    }
    // The first voiced point must land within 80 ms of the note's onset at 0.5 s.
    EXPECT_NEAR(PitchCurve::SecondsOfFrame(plain.points.front().frame), 0.5, 0.08);
}

TEST(PitchCurve, AProgressThatThrowsStopsTheWork) {
    testing::Voice voice;
    const auto wav = testing::MonoWavOf(testing::SingSong({{0.5, 3.0, 60}}, voice, 4.0));
    // The callback throws whenever it is called, so the exception must pass out of
    // ComputePitchCurve rather than be swallowed.
    EXPECT_THROW(ComputePitchCurve(MemoryByteSource(wav), kHeader, wav.size(), 0,
                                   [](double) { throw PitchCurveCancelled{}; }),
                 PitchCurveCancelled);
}

}  // namespace
}  // namespace voxmelo
