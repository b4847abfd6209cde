// The synthetic evaluation of finding and following bars: sung songs of every kind with known
// bar starts. Per kind it prints the F-measure of the bar starts (within 70 ms, one-to-one) found
// from the singing alone (--find) and followed from the first four taps (--follow 4), and the
// share of sung notes at the right step with the exact pitch (F-measure) after a precise
// creation on the found bars with no taps at all, and on the singer's own taps of every bar.
//   bars_evaluation [SONGS_PER_KIND] [--kind NAME] [--seed N] [--detail]
// The figures are stated for seed 11 (the default); the tracker's weights were tuned on others.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/create_music.h"
#include "analysis/precise/step_placement.h"
#include "bar_scores.h"
#include "barred_song.h"
#include "bars/tap_values.h"
#include "bars/work_folder_bars.h"
#include "sung_work_folder.h"

namespace voxmelo::testing {
namespace {

struct Kind {
    const char* name;
    SongShape shape;
    Voice voice;
};

std::vector<Kind> Kinds() {
    const SongShape base;
    Voice plain;
    plain.vibratoDepth = 0.25;
    std::vector<Kind> kinds;
    SongShape steady = base;
    steady.rubato = 0.005;
    steady.phrasePickups = 0.0;
    steady.heldOverBar = 0.0;
    steady.wholeBarRests = 0.0;
    kinds.push_back({"4/4 steady", steady, plain});
    SongShape three = steady;
    three.stepsPerBar = 12;
    kinds.push_back({"3/4 steady", three, plain});
    SongShape rubato = base;
    rubato.rubato = 0.035;
    kinds.push_back({"rubato", rubato, plain});
    SongShape slowing = base;
    slowing.startTempo = 1.15;
    slowing.endTempo = 0.8;
    kinds.push_back({"slowing down", slowing, plain});
    SongShape faster = base;
    faster.startTempo = 0.85;
    faster.endTempo = 1.2;
    kinds.push_back({"speeding up", faster, plain});
    SongShape pickups = base;
    pickups.pickupSteps = 4;
    pickups.phrasePickups = 0.8;
    kinds.push_back({"pickups", pickups, plain});
    SongShape held = base;
    held.heldOverBar = 0.4;
    held.wholeBarRests = 0.6;
    kinds.push_back({"held notes, bar rests", held, plain});
    Voice noisy = plain;
    noisy.noise = 0.03;
    noisy.humLevel = 0.004;
    SongShape wobbly = base;
    wobbly.timingWobble = 0.03;
    kinds.push_back({"noisy singer", wobbly, noisy});
    Voice detuned = plain;
    detuned.tuning = 0.45;
    detuned.driftPerMinute = -0.3;
    detuned.scoop = 1.0;
    kinds.push_back({"detuned singer", base, detuned});
    SongShape threeMixed = base;
    threeMixed.stepsPerBar = 12;
    threeMixed.rubato = 0.025;
    threeMixed.pickupSteps = 4;
    kinds.push_back({"3/4 mixed", threeMixed, plain});
    return kinds;
}

struct NoteScore {
    int matched = 0;
    int sung = 0;
    int found = 0;
    void Add(const NoteScore& o) {
        matched += o.matched;
        sung += o.sung;
        found += o.found;
    }
    double F() const { return sung + found == 0 ? 1.0 : 2.0 * matched / double(sung + found); }
};

// The notes of a precise creation on the work folder's count.bin, scored on the song's true bars:
// a note counts when its bar stands for the true bar of a sung note (starts near it), its step
// is that note's step and its pitch the note's. On a grid of half or double bars few notes count.
NoteScore CreateAndScore(const BarredSong& song, const WorkPaths& paths) {
    CreationRequest request = RequestForWorkFolder(paths, 44);
    request.threads = 1;
    request.analysis = Analysis::kPrecise;
    CreationObserver observer;
    CreateMusicData(request, observer);
    const int s = song.stepsPerBar;
    const std::vector<double> bars =
        bars::BarStartsOfBeats(LoadBeatTable(paths.beatPath), request.settings.clickTiming);
    const auto written = ReadWrittenNotes(paths, s);
    NoteScore score;
    score.sung = int(song.notes.size());
    score.found = int(written.size());
    std::vector<bool> used(song.notes.size(), false);
    for (const WrittenNote& w : written) {
        if (w.bar >= int(bars.size())) {
            continue;
        }
        // The true bar that the written bar stands for: the one that starts nearest it, within
        // a quarter of a bar (the precise analysis moves the bars by up to 150 ms).
        int trueBar = -1;
        for (std::size_t b = 0; b + 1 < song.barTimes.size(); ++b) {
            const double length = song.barTimes[b + 1] - song.barTimes[b];
            if (std::abs(song.barTimes[b] - bars[w.bar]) < 0.25 * length) {
                trueBar = int(b);
            }
        }
        const int trueStep = w.step;
        for (std::size_t i = 0; i < song.notes.size(); ++i) {
            if (!used[i] && song.noteBars[i] == trueBar && song.noteSteps[i] == trueStep &&
                w.semitone == 35 + precise::NoteIndexInRange(song.notes[i].semitone)) {
                used[i] = true;
                ++score.matched;
                break;
            }
        }
    }
    return score;
}

struct SongResult {
    double find = 0.0;
    double follow = 0.0;
    NoteScore untapped;
    NoteScore tapped;
};

SongResult EvaluateSong(const Kind& kind, const BarredSong& song, const Voice& voice,
                        std::mt19937& random, const std::string& root, bool detail) {
    // A singer's taps arrive late: the analysis' 100 ms and a lateness of its own, uneven.
    const double lateness = std::uniform_real_distribution<double>(0.0, 0.08)(random);
    std::normal_distribution<double> jitter(0.0, 0.02);
    std::vector<std::int32_t> taps;
    for (double start : song.barStarts) {
        taps.push_back(
            std::int32_t(std::lround(1000.0 * (start + 0.1 + lateness + jitter(random)))));
    }
    const WorkPaths paths = WriteSungWorkFolder(root, SingSong(song.sung, voice, song.seconds),
                                                taps, kind.shape.stepsPerBar);
    SongResult result;
    result.tapped = CreateAndScore(song, paths);
    const std::vector<double> found = bars::WorkFolderBars({paths, 0, false, {}}).starts;
    result.find = FMeasure(song.barStarts, found);
    const std::vector<double> followed = bars::WorkFolderBars({paths, 4, false, {}}).starts;
    result.follow = FMeasure(song.barStarts, followed);
    bars::WorkFolderBars({paths, 0, true, {}});
    result.untapped = CreateAndScore(song, paths);
    if (detail) {
        std::printf("  song: %zu bars, find %.3f follow %.3f notes %.3f\n", song.barStarts.size(),
                    result.find, result.follow, result.untapped.F());
        const auto show = [](const char* what, const std::vector<double>& starts) {
            std::printf("  %-6s", what);
            for (double t : starts) {
                std::printf(" %.2f", t);
            }
            std::printf("\n");
        };
        show("true", song.barStarts);
        show("found", found);
        show("follow", followed);
    }
    return result;
}

}  // namespace
}  // namespace voxmelo::testing

int main(int argc, char** argv) {
    using namespace voxmelo::testing;
    int songsPerKind = 4;
    std::string only;
    bool detail = false;
    unsigned seed = 11;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = unsigned(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--detail") == 0) {
            detail = true;
        } else {
            songsPerKind = std::max(1, std::atoi(argv[i]));
        }
    }
    const auto root = std::filesystem::temp_directory_path() /
                      ("voxmelo-bars-evaluation-" + std::to_string(::getpid()));
    std::printf("%-22s %7s %9s %9s %9s %6s\n", "kind", "find", "follow 4", "no taps", "own taps",
                "notes");
    double findSum = 0.0;
    double followSum = 0.0;
    int songs = 0;
    NoteScore untapped;
    NoteScore tapped;
    for (const Kind& kind : Kinds()) {
        if (!only.empty() && only != kind.name) {
            continue;
        }
        std::mt19937 random(seed);
        double find = 0.0;
        double follow = 0.0;
        NoteScore kindUntapped;
        NoteScore kindTapped;
        for (int s = 0; s < songsPerKind; ++s) {
            const double bpm = std::uniform_real_distribution<double>(70.0, 135.0)(random);
            const BarredSong song = ComposeBarredSong(kind.shape, bpm, random);
            Voice voice = kind.voice;
            voice.seed = 200 + s;
            const SongResult result =
                EvaluateSong(kind, song, voice, random, root.string(), detail);
            find += result.find;
            follow += result.follow;
            kindUntapped.Add(result.untapped);
            kindTapped.Add(result.tapped);
        }
        std::printf("%-22s %7.3f %9.3f %9.3f %9.3f %6d\n", kind.name, find / songsPerKind,
                    follow / songsPerKind, kindUntapped.F(), kindTapped.F(), kindTapped.sung);
        std::fflush(stdout);
        findSum += find;
        followSum += follow;
        songs += songsPerKind;
        untapped.Add(kindUntapped);
        tapped.Add(kindTapped);
    }
    std::printf("%-22s %7.3f %9.3f %9.3f %9.3f %6d\n", "mean", findSum / songs, followSum / songs,
                untapped.F(), tapped.F(), tapped.sung);
    std::filesystem::remove_all(root);
    return 0;
}
