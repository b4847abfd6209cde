// One bar grid for every output of a precise creation: a singer's taps may come on the beat or
// late by any steady amount, and the lane, the note model and both MIDI files still put the
// bars and the notes where they are sung.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/create_music.h"
#include "analysis/placed_bars.h"
#include "analysis/precise/precise_analysis.h"
#include "analysis/precise_steps.h"
#include "analysis/window_plan.h"
#include "export/export_writers.h"
#include "export/work_folder_export.h"
#include "midi/midi_export.h"
#include "notemodel/music_data_files.h"
#include "practice/placed_notes.h"
#include "sung_song.h"
#include "sung_work_folder.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"

namespace voxmelo {
namespace {

using testing::MeantNote;
using testing::TempDir;
using testing::Voice;

constexpr double kLeadIn = 1.0;
constexpr double kBar = 2.0;
constexpr int kBars = 4;
constexpr double kInTime = 0.020;

// Four bars in quarters and halves, one half note tied over a bar line.
std::vector<MeantNote> Melody() {
    const int semitones[] = {57, 59, 61, 62, 64, 62, 61, 59, 57, 69, 67, 64};
    const int quarters[] = {1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1};
    std::vector<MeantNote> notes;
    double at = kLeadIn;
    for (std::size_t i = 0; i < std::size(semitones); ++i) {
        notes.push_back({at, 0.5 * quarters[i], semitones[i]});
        at += 0.5 * quarters[i];
    }
    return notes;
}

// One tap a bar, late by a steady lateMs give or take a few milliseconds: the analysis moves
// the bars by the taps' common lateness, not each by its own.
std::vector<std::int32_t> Taps(int lateMs) {
    std::vector<std::int32_t> taps;
    for (int b = 0; b < kBars; ++b) {
        taps.push_back(std::int32_t(1000 * (kLeadIn + kBar * b) + lateMs + (b % 2 ? 4 : -4)));
    }
    return taps;
}

struct MidiNotesAndBars {
    std::vector<double> onsets;
    std::vector<double> barLines;
};

// The onsets and bar lines an independent reader (mido) finds, in seconds.
MidiNotesAndBars ReadWithMido(const std::string& path) {
    FILE* pipe =
        ::popen((std::string("/usr/bin/python3 ") + VOXMELO_MIDI_DUMP + " " + path).c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << path;
    MidiNotesAndBars read;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        double seconds = 0;
        if (std::sscanf(line.c_str(), "note %lf", &seconds) == 1) {
            read.onsets.push_back(seconds);
        } else if (std::sscanf(line.c_str(), "bar %lf", &seconds) == 1) {
            read.barLines.push_back(seconds);
        }
    }
    return read;
}

double NearestDistance(const std::vector<double>& times, double to) {
    double nearest = 1e9;
    for (double t : times) {
        nearest = std::min(nearest, std::abs(t - to));
    }
    return nearest;
}

TEST(OneGrid, EveryPreciseOutputLinesUpWithTheSingingWhateverTheTapsLateness) {
    const std::vector<MeantNote> melody = Melody();
    const auto samples = testing::SingSong(melody, Voice{}, 10.0);
    // Where the notes are heard: the singer's soft attacks are heard a little after they begin.
    const auto song = testing::MonoWavOf(samples);
    std::vector<double> heard;
    for (const auto& note : precise::TranscribeSong(MemoryByteSource(song), 44, song.size(), 10)) {
        heard.push_back(note.onsetSeconds);
    }
    ASSERT_EQ(heard.size(), melody.size());
    std::vector<double> lags;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        lags.push_back(heard[i] - melody[i].onset);
    }
    std::sort(lags.begin(), lags.end());
    const double heardLag = lags[lags.size() / 2];
    EXPECT_LT(heardLag, 0.025);
    for (const int lateMs : {0, 100, 180}) {
        SCOPED_TRACE("taps " + std::to_string(lateMs) + " ms late");
        TempDir root;
        const WorkPaths paths =
            testing::WriteSungWorkFolder(root.path().string(), samples, Taps(lateMs), 16);
        CreationRequest request = RequestForWorkFolder(paths, 44);
        request.analysis = Analysis::kPrecise;
        CreationObserver observer;
        CreateMusicData(request, observer);

        // The bars, as every output gets them, and the notes lane on them.
        const std::vector<double> bars = LoadPlacedBarStarts(paths).barStarts;
        ASSERT_EQ(bars.size(), std::size_t(kBars));
        for (int b = 0; b < kBars; ++b) {
            EXPECT_NEAR(bars[b] / 44100.0, kLeadIn + kBar * b + heardLag, kInTime) << "bar " << b;
        }
        EXPECT_EQ(MusicDataFiles(paths).Load().rhythm().barStarts, bars);
        std::vector<double> laneOnsets;
        for (const PlacedNote& note : LoadPlacedMusic(paths).notes) {
            laneOnsets.push_back(note.start / 44100.0);
        }
        for (const double onset : heard) {
            EXPECT_LE(NearestDistance(laneOnsets, onset), kInTime) << "lane " << onset;
        }

        // The MIDI file on steps: its bar lines and notes where they are sung.
        const std::string onSteps = root.File("steps.mid");
        ExportWorkFolder(paths, MidiWriter(), {}, onSteps);
        const MidiNotesAndBars steps = ReadWithMido(onSteps);
        for (int b = 0; b < kBars; ++b) {
            EXPECT_LE(NearestDistance(steps.barLines, kLeadIn + kBar * b + heardLag), kInTime)
                << "bar line " << b;
        }
        for (const double onset : heard) {
            EXPECT_LE(NearestDistance(steps.onsets, onset), kInTime) << "MIDI " << onset;
        }

        // The MIDI file as sung: every note on a beat of the same bar lines.
        const std::string asSung = root.File("sung.mid");
        ExportMidiAsSung(paths, asSung);
        const MidiNotesAndBars sung = ReadWithMido(asSung);
        EXPECT_EQ(sung.barLines, steps.barLines);
        ASSERT_EQ(sung.onsets.size(), melody.size());
        for (const double onset : sung.onsets) {
            std::vector<double> beats;
            for (std::size_t b = 0; b + 1 < sung.barLines.size(); ++b) {
                for (int beat = 0; beat < 4; ++beat) {
                    const double length = sung.barLines[b + 1] - sung.barLines[b];
                    beats.push_back(sung.barLines[b] + length * beat / 4);
                }
            }
            EXPECT_LE(NearestDistance(beats, onset), kInTime) << "as sung " << onset;
        }
    }
}

// The creation keeps the bars it placed the notes on, and places them as the precise
// analysis alone does.
TEST(OneGrid, ThePlacedStepsAreThePreciseAnalysisOwn) {
    const auto song = testing::MonoWavOf(testing::SingSong(Melody(), Voice{}, 10.0));
    const MemoryByteSource source(song);
    for (const int lateMs : {0, 100, 180}) {
        SCOPED_TRACE("taps " + std::to_string(lateMs) + " ms late");
        BeatTable beats{};
        const auto taps = Taps(lateMs);
        std::copy(taps.begin(), taps.end(), beats.begin() + 1);
        const std::vector<double> tapped = ComputeTapPositions(beats, 0);
        const PreciseSteps placed = PlacePreciseSteps(source, 44, tapped, 16, 10);
        EXPECT_EQ(placed.steps, precise::PreciseStepNotes(source, 44, tapped, 16, 10));
        ASSERT_EQ(placed.barStarts.size(), tapped.size());
        for (std::size_t b = 0; b < tapped.size(); ++b) {
            EXPECT_NEAR(placed.barStarts[b] / 44100.0, kLeadIn + kBar * double(b), 0.030);
        }
    }
}

}  // namespace
}  // namespace voxmelo
