/*
 * Tests SegmentNotes, which turns a pitch track (a MIDI pitch and a loudness in dB per frame) and
 * a per-frame tuning offset into sung notes. Tracks are built by sampling a pitch function and a
 * loudness function once per frame, with pitch 0 meaning unvoiced. The tuning is flat, one offset
 * repeated for every frame. Each case checks the notes' semitones, the tuning split between
 * semitone and pitch, or the frame where a note changes.
 */
#include "analysis/precise/note_segmenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {
namespace {

// A track from a pitch and a loudness per time in seconds; pitch 0 is unvoiced.
PitchTrack Track(
    double seconds, const std::function<double(double)>& pitch,
    const std::function<double(double)>& loudness = [](double) { return -20.0; }) {
    PitchTrack track;
    // Steps of kFrameSeconds are summed in floating point, so the frame count is roughly seconds /
    // kFrameSeconds and may differ by one from that quotient.
    for (double t = 0.0; t < seconds; t += kFrameSeconds) {
        track.midi.push_back(float(pitch(t)));
        track.loudnessDb.push_back(float(loudness(t)));
    }
    return track;
}

// Every caller passes track.midi.size(), so the tuning has exactly one offset per frame of the
// track.
Tuning Flat(std::size_t frames, float offset = 0.0f) {
    return Tuning{std::vector<float>(frames, offset)};
}

// Only the semitones are kept, so these cases judge where notes split and merge, not their timing
// or exact pitch.
std::vector<int> Semitones(const std::vector<SungNote>& notes) {
    std::vector<int> out;
    for (const SungNote& note : notes) {
        out.push_back(note.semitone);
    }
    return out;
}

struct Case {
    const char* name;
    std::function<double(double)> pitch;
    std::function<double(double)> loudness;
    std::vector<int> expected;
};

TEST(NoteSegmenter, MakesOneNoteOfEachSteadyPitchWhateverTheOrnaments) {
    const auto steadyLoudness = [](double) { return -20.0; };
    const auto vibrato = [](double depth, double t) {
        return depth * std::sin(2 * std::numbers::pi * 5.5 * t);
    };
    const std::vector<Case> cases = {
        {"plain", [](double t) { return t < 1.0 ? 60.0 : 0.0; }, steadyLoudness, {60}},
        {"deep vibrato",
         [&](double t) { return t < 1.5 ? 62.0 + vibrato(1.0, t) : 0.0; },
         steadyLoudness,
         {62}},
        {"scoop into the note",
         [](double t) { return t < 0.08  ? 60.0 - 2.0 * (1.0 - t / 0.08)
                               : t < 1.0 ? 60.0
                                         : 0.0; },
         steadyLoudness,
         {60}},
        {"glide between two notes",
         [](double t) {
             // The pitch ramps 4 semitones over 0.12 s, from 60 at 0.5 s to 64 at 0.62 s; the
             // expected result is two notes with none for the slide itself.
             return t < 0.5    ? 60.0
                    : t < 0.62 ? 60.0 + 4.0 * (t - 0.5) / 0.12
                    : t < 1.2  ? 64.0
                               : 0.0;
         },
         steadyLoudness,
         {60, 64}},
        {"a voicing drop-out of one frame is bridged",
         [](double t) { return std::abs(t - 0.5) < 0.006 ? 0.0
                               : t < 1.0                 ? 57.0
                                                         : 0.0; },
         steadyLoudness,
         {57}},
        {"a consonant gap parts repeated notes",
         [](double t) { return std::abs(t - 0.5) < 0.04 ? 0.0
                               : t < 1.0                ? 57.0
                                                        : 0.0; },
         steadyLoudness,
         {57, 57}},
        {"a loudness dip parts repeated notes",
         [](double t) { return t < 1.0 ? 65.0 : 0.0; },
         [](double t) { return std::abs(t - 0.5) < 0.03 ? -32.0 : -20.0; },
         {65, 65}},
        {"tremolo does not part a note",
         [](double t) { return t < 1.0 ? 65.0 : 0.0; },
         [](double t) { return -20.0 + 2.0 * std::sin(2 * std::numbers::pi * 5.5 * t); },
         {65}},
        {"a blip too short for a note",
         [](double t) { return t < 0.04 ? 70.0 : 0.0; },
         steadyLoudness,
         {}},
        {"a short passing note stays",
         [](double t) {
             // The 62 lasts 120 ms (0.4 to 0.52 s), longer than the 40 ms blip above that makes no
             // note, so it must stay.
             return t < 0.4 ? 60.0 : t < 0.52 ? 62.0 : t < 0.9 ? 64.0 : 0.0;
         },
         steadyLoudness,
         {60, 62, 64}},
    };
    for (const Case& c : cases) {
        // 1.6 s is longer than every case's voiced part, so each track ends unvoiced.
        const PitchTrack track = Track(1.6, c.pitch, c.loudness);
        EXPECT_EQ(Semitones(SegmentNotes(track, Flat(track.midi.size()))), c.expected) << c.name;
    }
}

TEST(NoteSegmenter, TakesTheTuningOutOfTheSemitoneButNotOutOfThePitch) {
    // With an offset of 0.5 semitone, 60.5 minus 0.5 gives semitone 60 and 62.5 gives 62, while
    // midi keeps the sung 60.5.
    const PitchTrack track = Track(1.0, [](double t) { return t < 0.5 ? 60.5 : 62.5; });
    const auto notes = SegmentNotes(track, Flat(track.midi.size(), 0.5f));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].semitone, 60);
    EXPECT_EQ(notes[1].semitone, 62);
    EXPECT_NEAR(notes[0].midi, 60.5f, 0.01f);
}

TEST(NoteSegmenter, PlacesTheChangeOfNoteWhereItWasSung) {
    // A wobble of ±0.5 semitone at 30 rad/s (about 4.8 Hz) rides on a jump of 7 semitones at 0.5
    // s; the second note must start within 20 ms of the jump.
    const PitchTrack track =
        Track(1.2, [](double t) { return (t < 0.5 ? 60.0 : 67.0) + 0.5 * std::sin(30 * t); });
    const auto notes = SegmentNotes(track, Flat(track.midi.size()));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(double(notes[1].firstFrame) * kFrameSeconds, 0.5, 0.02);
    // The first note starts at frame 0 and the last ends at the frame count, so no voiced frame is
    // left outside a note.
    EXPECT_EQ(notes[0].firstFrame, 0u);
    EXPECT_EQ(notes[1].endFrame, track.midi.size());
}

}  // namespace
}  // namespace voxmelo::precise
