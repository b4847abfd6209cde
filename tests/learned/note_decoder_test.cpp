// The note decoder on made-up frame probabilities: where notes begin and end, which are
// dropped, their pitch; fed frame by frame, each note is given as soon as its end is decided.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/learned/note_decoder.h"
#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::learned {
namespace {

// A stretch of frames: how likely sung, whether an onset or offset spike opens it, the pitch.
struct Stretch {
    int frames;
    float voiced;
    float onset;   // probability at the stretch's first frame (0.05 elsewhere)
    float offset;  // likewise
    float midi;    // precise::kUnvoiced for none
};

struct Expected {
    int first;
    int end;
    int semitone;
};

struct DecoderCase {
    std::string name;
    std::vector<Stretch> stretches;
    std::vector<Expected> notes;
};

struct Frames {
    std::vector<FrameProbabilities> probabilities;
    std::vector<float> midi;
};

Frames Build(const std::vector<Stretch>& stretches) {
    Frames out;
    for (const Stretch& s : stretches) {
        for (int t = 0; t < s.frames; ++t) {
            out.probabilities.push_back(
                {s.voiced, t == 0 ? s.onset : 0.05f, t == 0 ? s.offset : 0.05f});
            out.midi.push_back(s.midi);
        }
    }
    return out;
}

class NoteDecoderTest : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(NoteDecoderTest, DecodesTheNotesAndGivesEachOnceItsEndIsDecided) {
    const DecoderCase& c = GetParam();
    const Frames frames = Build(c.stretches);
    DecoderSettings settings;  // thresholds 0.5, radius 3, shortest 5 frames
    NoteDecoder decoder(settings);
    std::vector<precise::NoteAsSung> notes;
    for (std::size_t t = 0; t < frames.midi.size(); ++t) {
        const std::size_t had = notes.size();
        decoder.Push(frames.probabilities[t], frames.midi[t], 0.0f, notes);
        for (std::size_t i = had; i < notes.size(); ++i) {
            const auto end = std::size_t(std::lround(
                (notes[i].onsetSeconds + notes[i].durationSeconds) / precise::kFrameSeconds));
            EXPECT_EQ(t, end + decoder.LagFrames()) << "note " << i << " given late or early";
        }
    }
    decoder.Finish(notes);
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(notes[i].onsetSeconds, c.notes[i].first * precise::kFrameSeconds, 1e-9) << i;
        EXPECT_NEAR(notes[i].durationSeconds,
                    (c.notes[i].end - c.notes[i].first) * precise::kFrameSeconds, 1e-9)
            << i;
        EXPECT_EQ(notes[i].semitone, c.notes[i].semitone) << i;
    }
}

constexpr float kNone = precise::kUnvoiced;

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteDecoderTest,
    ::testing::Values(
        DecoderCase{"voiceStops",
                    {{10, 0.1f, 0, 0, kNone}, {40, 0.9f, 0.9f, 0, 60}, {20, 0.1f, 0, 0, kNone}},
                    {{10, 50, 60}}},
        DecoderCase{"nextOnsetEndsIt",
                    {{10, 0.1f, 0, 0, kNone},
                     {30, 0.9f, 0.9f, 0, 60},
                     {30, 0.9f, 0.9f, 0, 62},
                     {10, 0.1f, 0, 0, kNone}},
                    {{10, 40, 60}, {40, 70, 62}}},
        DecoderCase{"offsetPeakEndsItWhileSung",
                    {{10, 0.1f, 0, 0, kNone}, {30, 0.9f, 0.9f, 0, 64}, {30, 0.9f, 0, 0.8f, 64}},
                    {{10, 40, 64}}},
        DecoderCase{"tooShortIsDropped",
                    {{10, 0.1f, 0, 0, kNone},
                     {4, 0.9f, 0.9f, 0, 60},
                     {10, 0.1f, 0, 0, kNone},
                     {20, 0.9f, 0.9f, 0, 67}},
                    {{24, 44, 67}}},
        DecoderCase{
            "weakOnsetStartsNothing", {{10, 0.1f, 0, 0, kNone}, {30, 0.9f, 0.4f, 0, 60}}, {}},
        DecoderCase{
            "unpitchedIsDropped", {{10, 0.1f, 0, 0, kNone}, {30, 0.9f, 0.9f, 0, kNone}}, {}},
        // Long enough that the decoder drops what it no longer looks at, mid-note.
        DecoderCase{"longSong",
                    {{10, 0.1f, 0, 0, kNone},
                     {3000, 0.9f, 0.9f, 0, 55},
                     {3000, 0.9f, 0.9f, 0, 57},
                     {3000, 0.9f, 0.9f, 0, 59}},
                    {{10, 3010, 55}, {3010, 6010, 57}, {6010, 9010, 59}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace voxmelo::learned
