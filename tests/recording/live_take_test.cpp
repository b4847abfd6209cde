// A known sung song fed to the live take in the device's uneven blocks, against the meant notes
// and the whole song transcribed at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "barred_song.h"
#include "recording/live_take.h"
#include "sung_song.h"
#include "workfiles/byte_source.h"

namespace voxmelo::recording {
namespace {

constexpr int kNoiseLevel = 44;
constexpr int kRate = 44100;

struct Case {
    const char* name;
    int stepsPerBar;
    double tempo;
    int smallestBlock;
    int largestBlock;
};

class LiveTakeTest : public ::testing::TestWithParam<Case> {};

struct Heard {
    testing::BarredSong song;
    std::vector<std::int16_t> samples;
    // When each note on the steps first showed (seconds of song fed), and the notes at the end.
    std::map<std::tuple<int, int, int>, double> shownAt;
    std::vector<StepNote> notes;
    // Of the pitch guessed in the newest tenth of a second, in the middle of a sung note: how
    // many points, and how many on the note's semitone.
    int newestPoints = 0;
    int newestOnPitch = 0;
    // How far behind the fed samples the pitch on the screen ended, at most, while singing.
    double worstPitchLag = 0;
};

Heard FeedSong(const Case& c, const char* analysis) {
    std::mt19937 random(11);
    testing::SongShape shape;
    shape.stepsPerBar = c.stepsPerBar;
    shape.bars = 14;
    shape.rubato = 0;
    shape.timingWobble = 0.01;
    Heard heard;
    heard.song = testing::ComposeBarredSong(shape, c.tempo, random);
    testing::Voice voice;
    voice.level = 9000;
    heard.samples = testing::SingSong(heard.song.sung, voice, heard.song.seconds);

    LiveTake take(StartPreview(analysis, kNoiseLevel), c.stepsPerBar);
    std::uniform_int_distribution<int> blockSize(c.smallestBlock, c.largestBlock);
    std::vector<float> block;
    bool barsKnown = false;
    for (std::size_t first = 0; first < heard.samples.size();) {
        const std::size_t size =
            std::min<std::size_t>(std::size_t(blockSize(random)), heard.samples.size() - first);
        block.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            block[i] = float(heard.samples[first + i]) / 32768.0f;
        }
        take.Feed(block);
        first += size;
        // The take learns its bars once the click has started, a little into it.
        if (!barsKnown && take.FedSeconds() > 0.3) {
            take.SetBars(heard.song.barTimes);
            barsKnown = true;
        }
        const double fed = take.FedSeconds();
        take.TakeDecidedPitch();
        const std::vector<PitchPoint> guessed = take.ProvisionalPitch();
        for (const testing::MeantNote& note : heard.song.sung) {
            const double from = note.onset + 0.25 * note.duration;
            const double to = note.onset + 0.75 * note.duration;
            if (fed < to || fed > to + 0.5) {
                continue;
            }
            heard.worstPitchLag =
                std::max(heard.worstPitchLag, fed - (guessed.empty() ? 0 : guessed.back().seconds));
            for (const PitchPoint& point : guessed) {
                if (point.seconds >= std::max(from, fed - 0.1) && point.seconds < to) {
                    ++heard.newestPoints;
                    heard.newestOnPitch += std::abs(point.midi - note.semitone) < 0.5 ? 1 : 0;
                }
            }
        }
        if (take.TakeNotesChanged()) {
            for (const StepNote& note : take.Notes()) {
                heard.shownAt.try_emplace({note.bar, note.step, note.noteIndex}, fed);
            }
        }
    }
    take.Finish();
    heard.notes = take.Notes();
    return heard;
}

TEST_P(LiveTakeTest, NotesShowOnTheirStepsAtMostABarBehindAndThePitchAtOnce) {
    const Case& c = GetParam();
    const Heard heard = FeedSong(c, "precise");
    const testing::BarredSong& song = heard.song;
    const double barSeconds = song.barTimes[1] - song.barTimes[0];
    int onTheirSteps = 0;
    int inTime = 0;
    for (std::size_t i = 0; i < song.notes.size(); ++i) {
        const auto shown =
            heard.shownAt.find({song.noteBars[i], song.noteSteps[i], song.notes[i].semitone - 35});
        if (shown == heard.shownAt.end()) {
            continue;
        }
        ++onTheirSteps;
        const double end = song.notes[i].onset + song.notes[i].duration;
        inTime += shown->second - end <= barSeconds ? 1 : 0;
    }
    const int notes = int(song.notes.size());
    EXPECT_GE(onTheirSteps * 10, notes * 9) << onTheirSteps << " of " << notes;
    EXPECT_EQ(inTime, onTheirSteps) << "notes shown more than a bar after they ended";

    // The pitch reaches the newest samples, and it is the sung pitch there.
    EXPECT_LT(heard.worstPitchLag, 0.06 + double(c.largestBlock) / kRate);
    ASSERT_GT(heard.newestPoints, 100);
    EXPECT_GE(heard.newestOnPitch * 10, heard.newestPoints * 9)
        << heard.newestOnPitch << " of " << heard.newestPoints;

    // The preview is the final notes.
    std::vector<std::uint8_t> bytes(heard.samples.size() * 2);
    for (std::size_t i = 0; i < heard.samples.size(); ++i) {
        bytes[2 * i] = std::uint8_t(heard.samples[i] & 0xff);
        bytes[2 * i + 1] = std::uint8_t((heard.samples[i] >> 8) & 0xff);
    }
    const transcription::Transcription whole =
        transcription::MakeTranscriber("precise")->Transcribe(MemoryByteSource(bytes), 0,
                                                              bytes.size(), kNoiseLevel);
    const std::vector<StepNote> final =
        StepNotesOf(NotesOnTakeSteps(whole.notes, song.barTimes, c.stepsPerBar), c.stepsPerBar);
    std::size_t same = 0;
    for (const StepNote& note : final) {
        same += std::count(heard.notes.begin(), heard.notes.end(), note) > 0 ? 1 : 0;
    }
    EXPECT_GE(same * 10, final.size() * 9) << same << " of " << final.size();
}

INSTANTIATE_TEST_SUITE_P(Songs, LiveTakeTest,
                         ::testing::Values(Case{"FourFourInTheDevicesBlocks", 16, 96, 441, 441},
                                           Case{"ThreeFourInUnevenTicks", 12, 120, 300, 2400},
                                           Case{"FastFourFourInLargeTicks", 16, 160, 2000, 4410}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartPreview, TakesTheCreatingAnalysisWhenItGivesNotesWhileTheTakeGoesOn) {
    const auto latency = [](const char* name) {
        return transcription::MakeTranscriber(name)->StartLive(kNoiseLevel)->NoteLatencySeconds();
    };
    for (const char* name : {"precise", "classic", "learned"}) {
        EXPECT_EQ(StartPreview(name, kNoiseLevel)->NoteLatencySeconds(), latency(name)) << name;
    }
    // An analysis there is not previews with the soonest there is.
    const double soonest = std::min({latency("precise"), latency("classic"), latency("learned")});
    EXPECT_EQ(StartPreview("none such", kNoiseLevel)->NoteLatencySeconds(), soonest);
}

}  // namespace
}  // namespace voxmelo::recording
