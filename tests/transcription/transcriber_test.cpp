// The seam as its callers use it: analyses by name, whole songs and songs fed as they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/precise/precise_analysis.h"
#include "sung_song.h"
#include "transcription/transcriber.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo::transcription {
namespace {

using testing::MeantNote;

// Each entry is onset seconds, length seconds and semitone; the E4 (64) is held from 1.5 to 2.5 s,
// and 62 is sung twice, touching, at 3.0 and 3.5 s.
const std::vector<MeantNote> kMelody = {{0.5, 0.5, 57}, {1.0, 0.5, 60}, {1.5, 1.0, 64},
                                        {3.0, 0.5, 62}, {3.5, 0.4, 62}, {4.2, 0.8, 67}};

// The names must come in the order classic, precise. The refusal's text must quote the bad name
// and list the names joined by ", ".
TEST(Analyses, AreMadeByNameAndAnUnknownNameIsRefusedWithTheNames) {
    const std::vector<std::string> names = AnalysisNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "classic");
    EXPECT_EQ(names[1], "precise");
    for (const std::string& name : names) {
        EXPECT_EQ(MakeTranscriber(name)->Name(), name);
    }
    try {
        // Differs from a real name only in case, so lookup must be case-sensitive to refuse it.
        MakeTranscriber("Precise");
        FAIL() << "an unknown name was taken";
    } catch (const UnknownAnalysis& e) {
        EXPECT_EQ(e.name, "Precise");
        EXPECT_NE(std::string(e.what()).find("\"Precise\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("classic, precise"), std::string::npos) << e.what();
    }
}

TEST(Analyses, TranscribeASungSong) {
    const testing::Bytes wav = testing::MonoWavOf(testing::SingSong(kMelody, {}, 5.5));
    const MemoryByteSource song(wav);
    for (const std::string& name : AnalysisNames()) {
        SCOPED_TRACE(name);
        double lastShare = 0.0;
        const Transcription found = MakeTranscriber(name)->Transcribe(
            song, 44, wav.size(), 10, [&](double share) { lastShare = share; });
        EXPECT_EQ(lastShare, 1.0);
        ASSERT_FALSE(found.frames.empty());
        EXPECT_TRUE(std::is_sorted(
            found.frames.begin(), found.frames.end(),
            [](const PitchFrame& a, const PitchFrame& b) { return a.seconds < b.seconds; }));
        // No frame may be stamped past the 5.5 s of song.
        EXPECT_LT(found.frames.back().seconds, 5.5);
        // Somewhere in the held E4 the frames hear it.
        const auto inE4 = std::find_if(found.frames.begin(), found.frames.end(),
                                       [](const PitchFrame& f) { return f.seconds > 2.0; });
        ASSERT_NE(inE4, found.frames.end());
        // Subtracting the frame's tuning lets a slightly detuned reading still land within 0.6 of
        // 64.
        EXPECT_NEAR(inE4->midi - inE4->tuning, 64.0, 0.6);
        EXPECT_GT(inE4->voicing, 0.0f);
        const auto held = std::find_if(found.notes.begin(), found.notes.end(),
                                       [](const NoteAsSung& n) { return n.semitone == 64; });
        EXPECT_NE(held, found.notes.end());
    }
}

TEST(Analyses, ThePreciseOneGivesThePreciseAnalysisNotes) {
    const testing::Bytes wav = testing::MonoWavOf(testing::SingSong(kMelody, {}, 5.5));
    const MemoryByteSource song(wav);
    const Transcription found = MakeTranscriber("precise")->Transcribe(song, 44, wav.size(), 0);
    // The seam's notes are compared by exact equality with the precise analysis called directly on
    // the same bytes.
    const auto expected = precise::TranscribeSong(song, 44, wav.size(), 0);
    ASSERT_EQ(found.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found.notes[i].onsetSeconds, expected[i].onsetSeconds);
        EXPECT_EQ(found.notes[i].frequencyHz, expected[i].frequencyHz);
        EXPECT_EQ(found.notes[i].semitone, expected[i].semitone);
    }
    // Six notes means the two touching 62s come out as separate notes and none are merged or
    // split.
    EXPECT_EQ(found.notes.size(), kMelody.size());
}

}  // namespace
}  // namespace voxmelo::transcription
