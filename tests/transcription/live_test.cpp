// The live transcriptions fed a song block by block, against the whole song transcribed at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sung_song.h"
#include "transcription/transcriber.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo::transcription {
namespace {

using testing::MeantNote;
using testing::Voice;

// A melody of phrases: notes touching and apart, repeated and held, after rests.
std::vector<MeantNote> Melody() {
    const int semitones[] = {57, 60, 64, 62, 62, 67, 65, 64, 60, 59, 60, 62, 64, 64, 69, 67};
    std::vector<MeantNote> notes;
    double at = 0.6;
    for (std::size_t i = 0; i < std::size(semitones); ++i) {
        const double length = i % 5 == 4 ? 1.2 : 0.35;
        notes.push_back({at, length, semitones[i]});
        at += length + (i % 4 == 3 ? 0.7 : 0.0);
    }
    return notes;
}

struct Fed {
    std::vector<PitchFrame> frames;
    std::vector<NoteAsSung> notes;
    // Frames decided by the end of each block, against the song fed by then.
    double worstFrameLag = 0.0;
    // Notes given before the end, against the song fed by then (past their end).
    double worstNoteLag = 0.0;
};

Fed FeedInBlocks(const std::string& analysis, const std::vector<std::int16_t>& samples,
                 std::size_t block, int noiseLevel = 0) {
    const auto live = MakeTranscriber(analysis)->StartLive(noiseLevel);
    Fed fed;
    std::size_t notesSeen = 0;
    for (std::size_t at = 0; at < samples.size(); at += block) {
        const std::size_t count = std::min(block, samples.size() - at);
        live->Feed(std::span(samples).subspan(at, count));
        const double fedSeconds = double(at + count) / testing::kSongRate;
        // Whatever was given stays as it was.
        EXPECT_GE(live->Frames().size(), fed.frames.size());
        EXPECT_GE(live->Notes().size(), notesSeen);
        for (std::size_t i = notesSeen; i < live->Notes().size(); ++i) {
            const NoteAsSung& note = live->Notes()[i];
            fed.worstNoteLag =
                std::max(fed.worstNoteLag, fedSeconds - note.onsetSeconds - note.durationSeconds);
        }
        notesSeen = live->Notes().size();
        const double decidedTo = live->Frames().empty() ? 0.0 : live->Frames().back().seconds;
        if (fedSeconds > live->FrameLatencySeconds() + 0.05) {
            fed.worstFrameLag = std::max(fed.worstFrameLag, fedSeconds - decidedTo);
        }
        fed.frames = live->Frames();
    }
    live->Finish();
    fed.frames = live->Frames();
    fed.notes = live->Notes();
    return fed;
}

// Notes of b that a note of a matches: the same semitone, onsets within 50 ms.
double ShareMatched(const std::vector<NoteAsSung>& a, const std::vector<NoteAsSung>& b) {
    std::size_t matched = 0;
    for (const NoteAsSung& note : a) {
        matched += std::any_of(b.begin(), b.end(), [&](const NoteAsSung& other) {
            return other.semitone == note.semitone &&
                   std::abs(other.onsetSeconds - note.onsetSeconds) <= 0.05;
        });
    }
    return a.empty() ? 1.0 : double(matched) / double(std::max(a.size(), b.size()));
}

TEST(LivePrecise, FedInBlocksOfAnySizeGivesWhatTheWholeSongGives) {
    const Voice voices[] = {{}, {.tuning = 0.3, .scoop = 0.5, .noise = 0.002, .seed = 7}};
    for (const Voice& voice : voices) {
        const std::vector<std::int16_t> samples = testing::SingSong(Melody(), voice, 16.0);
        const testing::Bytes wav = testing::MonoWavOf(samples);
        const MemoryByteSource song(wav);
        const Transcription whole = MakeTranscriber("precise")->Transcribe(song, 44, wav.size(), 0);
        ASSERT_GE(whole.notes.size(), 14u);
        for (const std::size_t block : {1u, 441u, 4096u, 44100u}) {
            SCOPED_TRACE("block of " + std::to_string(block));
            const Fed fed = FeedInBlocks("precise", samples, block);
            ASSERT_EQ(fed.frames.size(), whole.frames.size());
            std::size_t same = 0;
            for (std::size_t t = 0; t < whole.frames.size(); ++t) {
                EXPECT_EQ(fed.frames[t].seconds, whole.frames[t].seconds);
                same += fed.frames[t].midi == whole.frames[t].midi;
            }
            EXPECT_EQ(same, whole.frames.size());
            EXPECT_GE(ShareMatched(whole.notes, fed.notes), 0.9);
            EXPECT_LE(fed.worstFrameLag,
                      MakeTranscriber("precise")->StartLive(0)->FrameLatencySeconds() +
                          double(block) / testing::kSongRate + 0.011);
        }
    }
}

// The learned analysis live differs from the whole-song pass only where the live precise pitch
// track does: the same frames, and at least 90 % of the notes the same (semitone, onset within
// 50 ms). Each note is given at most its stated latency after it ends, give or take a block.
TEST(LiveLearned, FedInBlocksGivesNearlyWhatTheWholeSongGivesSoonAfterEachNote) {
    const Voice voices[] = {{}, {.tuning = 0.3, .scoop = 0.5, .noise = 0.002, .seed = 7}};
    for (const Voice& voice : voices) {
        const std::vector<std::int16_t> samples = testing::SingSong(Melody(), voice, 16.0);
        const testing::Bytes wav = testing::MonoWavOf(samples);
        const MemoryByteSource song(wav);
        const Transcription whole = MakeTranscriber("learned")->Transcribe(song, 44, wav.size(), 0);
        ASSERT_GE(whole.notes.size(), 14u);
        const auto live = MakeTranscriber("learned")->StartLive(0);
        for (const std::size_t block : {441u, 4096u}) {
            SCOPED_TRACE("block of " + std::to_string(block));
            const Fed fed = FeedInBlocks("learned", samples, block);
            ASSERT_EQ(fed.frames.size(), whole.frames.size());
            EXPECT_GE(ShareMatched(whole.notes, fed.notes), 0.9);
            const double blockSeconds = double(block) / testing::kSongRate;
            EXPECT_LE(fed.worstFrameLag, live->FrameLatencySeconds() + blockSeconds + 0.011);
            EXPECT_GT(fed.worstNoteLag, 0.0);
            EXPECT_LE(fed.worstNoteLag, live->NoteLatencySeconds() + blockSeconds + 0.011);
        }
    }
}

TEST(LiveClassic, DecidesEachWindowAsTheWholeSongDoes) {
    const std::vector<std::int16_t> samples = testing::SingSong(Melody(), {}, 16.0);
    const testing::Bytes wav = testing::MonoWavOf(samples);
    const MemoryByteSource song(wav);
    const Transcription whole = MakeTranscriber("classic")->Transcribe(song, 44, wav.size(), 10);
    const Fed fed = FeedInBlocks("classic", samples, 1000, 10);
    ASSERT_EQ(fed.frames.size(), whole.frames.size());
    for (std::size_t t = 0; t < whole.frames.size(); ++t) {
        EXPECT_EQ(fed.frames[t].midi, whole.frames[t].midi) << t;
        EXPECT_EQ(fed.frames[t].voicing, whole.frames[t].voicing) << t;
    }
    EXPECT_EQ(ShareMatched(whole.notes, fed.notes), 1.0);
}

}  // namespace
}  // namespace voxmelo::transcription
