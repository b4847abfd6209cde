// The synthetic evaluation of the precise analysis: realistic sung songs of every difficulty,
// with bar taps, each created with both window lengths; prints per kind the share of the sung
// notes found at the right step with the exact pitch (F-measure, onsets within 100 ms).
//   precise_evaluation [SONGS_PER_KIND] [--classic] [--keep DIR]
// --keep writes every song and its notes (onset_s,frequency_Hz,duration_s) into DIR.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "musicdata/beat_grid.h"
#include "musicdata/create_music.h"
#include "musicdata/precise/step_placement.h"
#include "sung_song.h"
#include "sung_work_folder.h"

namespace voxmelo::testing {
namespace {

struct Kind {
    const char* name;
    Voice voice;
    int stepsPerBar = 16;
    bool repeatedNotes = false;
    double tapLateness = 0.1;  // seconds after the bar's start, as a listener taps
};

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    const Voice plain;
    kinds.push_back({"clean", plain});
    Voice noisy = plain;
    noisy.noise = 0.03;
    noisy.humLevel = 0.004;
    kinds.push_back({"noisy", noisy});
    Voice sharp = plain;
    sharp.tuning = 0.5;
    kinds.push_back({"quarter-tone sharp", sharp});
    Voice flat = plain;
    flat.tuning = -0.33;
    flat.driftPerMinute = -0.2;
    kinds.push_back({"third flat, drifting", flat});
    Voice vibrato = plain;
    vibrato.vibratoDepth = 1.0;
    vibrato.vibratoRate = 5.0;
    kinds.push_back({"deep vibrato", vibrato});
    Voice glides = plain;
    glides.glideSeconds = 0.12;
    glides.gapSeconds = 0.0;
    glides.scoop = 1.5;
    kinds.push_back({"glides, scoops", glides});
    Voice repeated = plain;
    repeated.gapSeconds = 0.06;
    kinds.push_back({"repeated notes", repeated, 16, true});
    Voice breathy = plain;
    breathy.breath = 0.6;
    kinds.push_back({"breathy", breathy});
    kinds.push_back({"3/4", plain, 12});
    kinds.push_back({"taps on the beat", plain, 16, false, 0.0});
    return kinds;
}

struct Song {
    std::vector<MeantNote> notes;  // as meant: on the steps
    std::vector<MeantNote> sung;   // as sung: a little early or late, louder or softer
    std::vector<std::int32_t> tapsMs;
    std::vector<double> barStarts;  // in seconds, and the end of the last bar
    double seconds = 0.0;
};

// A melody on a major scale, one bar's worth of note lengths after another, with taps a
// little late and uneven, as a listener taps.
Song ComposeSong(const Kind& kind, std::mt19937& random) {
    constexpr int kBars = 8;
    constexpr double kLeadIn = 1.0;
    constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    const bool low = random() % 2 == 0;
    const int tonic = (low ? 45 : 55) + int(random() % 5);
    const double bpm = std::uniform_real_distribution<double>(80.0, 120.0)(random);
    const double step = 60.0 / bpm / 4.0;
    const double bar = step * kind.stepsPerBar;
    std::uniform_real_distribution<double> tapJitter(-25.0, 25.0);
    Song song;
    int degree = 7;
    for (int b = 0; b < kBars; ++b) {
        song.tapsMs.push_back(std::int32_t(
            std::lround(1000.0 * (kLeadIn + b * bar + kind.tapLateness) + tapJitter(random))));
        for (int at = 0; at < kind.stepsPerBar;) {
            static constexpr int kLengths[] = {2, 2, 4, 4, 4, 6, 8};
            int length = std::min(kLengths[random() % std::size(kLengths)], kind.stepsPerBar - at);
            if (random() % 8 == 0) {
                at += length;  // a rest
                continue;
            }
            if (!(kind.repeatedNotes && random() % 2 == 0)) {
                degree = std::clamp(degree + int(random() % 5) - 2, 0, 13);
            }
            const int semitone = tonic + 12 * (degree / 7) + kMajor[degree % 7];
            song.notes.push_back({kLeadIn + b * bar + at * step, length * step, semitone});
            at += length;
        }
    }
    for (int b = 0; b <= kBars; ++b) {
        song.barStarts.push_back(kLeadIn + b * bar);
    }
    song.seconds = kLeadIn + kBars * bar + 1.5;
    std::normal_distribution<double> timing(0.0, 0.02);
    std::uniform_real_distribution<double> loudness(0.5, 1.3);
    for (MeantNote note : song.notes) {
        const double shift = std::clamp(timing(random), -0.04, 0.04);
        note.onset += shift;
        note.duration -= shift;
        note.loudness = loudness(random);
        song.sung.push_back(note);
    }
    return song;
}

struct Score {
    int matched = 0;
    int sung = 0;
    int found = 0;
    void Add(const Score& o) {
        matched += o.matched;
        sung += o.sung;
        found += o.found;
    }
    double F() const { return sung + found == 0 ? 1.0 : 2.0 * matched / double(sung + found); }
};

Score Evaluate(const Kind& kind, const Song& song, Voice voice, bool longWindows, bool precise,
               const std::string& root, const std::string& keepAs) {
    const WorkPaths paths = WriteSungWorkFolder(root, SingSong(song.sung, voice, song.seconds),
                                                song.tapsMs, kind.stepsPerBar);
    if (!keepAs.empty()) {
        // The song and its notes in the annotation format, for a closer look.
        std::filesystem::copy_file(paths.songPath, keepAs + ".wav",
                                   std::filesystem::copy_options::overwrite_existing);
        FILE* csv = std::fopen((keepAs + "_notes.csv").c_str(), "w");
        for (const MeantNote& note : song.sung) {
            std::fprintf(csv, "%.6f,%.3f,%.6f\n", note.onset,
                         440.0 * std::exp2((note.semitone + voice.tuning - 69.0) / 12.0),
                         note.duration);
        }
        std::fclose(csv);
    }
    CreationRequest request = RequestForWorkFolder(paths, 44);
    request.settings.samplingTime = longWindows ? 1 : 0;
    request.threads = 1;
    request.analysis = precise ? Analysis::kPrecise : Analysis::kClassic;
    CreationObserver observer;
    CreateMusicData(request, observer);

    // A written note's time on the song's true bars: the meant onset exactly when it is on the
    // right step.
    const std::vector<double>& bars = song.barStarts;
    const auto onsetOf = [&](const WrittenNote& w) {
        return bars[w.bar] + w.step * (bars[w.bar + 1] - bars[w.bar]) / kind.stepsPerBar;
    };
    const auto written = ReadWrittenNotes(paths, kind.stepsPerBar);
    Score score;
    score.sung = int(song.notes.size());
    score.found = int(written.size());
    std::vector<bool> used(written.size(), false);
    for (const MeantNote& note : song.notes) {
        const int expected = 35 + precise::NoteIndexInRange(note.semitone);
        for (std::size_t i = 0; i < written.size(); ++i) {
            const WrittenNote& w = written[i];
            if (used[i] || w.semitone != expected || w.bar + 1 >= int(bars.size())) {
                continue;
            }
            if (std::abs(onsetOf(w) - note.onset) <= 0.1) {
                used[i] = true;
                ++score.matched;
                break;
            }
        }
    }
    if (std::getenv("VOXMELO_EVALUATION_DETAIL")) {
        for (const WrittenNote& w : written) {
            if (w.bar + 1 < int(bars.size())) {
                std::printf("  written bar %d step %d semitone %d at %.3f\n", w.bar, w.step,
                            w.semitone, onsetOf(w));
            }
        }
        for (const MeantNote& note : song.notes) {
            std::printf("  sung %.3f semitone %d\n", note.onset, note.semitone);
        }
    }
    return score;
}

}  // namespace
}  // namespace voxmelo::testing

int main(int argc, char** argv) {
    using namespace voxmelo::testing;
    int songsPerKind = 4;
    bool precise = true;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--classic") {
            precise = false;
        } else if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            songsPerKind = std::max(1, std::atoi(argv[i]));
        }
    }
    const auto root = std::filesystem::temp_directory_path() / "voxmelo-precise-evaluation";
    std::printf("%-22s %8s %8s %8s %6s %6s\n", "kind", "0.05 s", "0.1 s", "both", "sung", "found");
    Score overall;
    const std::vector<Kind> kinds = Kinds();
    for (const Kind& kind : kinds) {
        std::mt19937 random(7);
        Score perWindow[2];
        for (int s = 0; s < songsPerKind; ++s) {
            const Song song = ComposeSong(kind, random);
            Voice voice = kind.voice;
            voice.seed = 100 + s;
            for (int w = 0; w < 2; ++w) {
                std::string keepAs;
                if (!keep.empty() && w == 0) {
                    keepAs =
                        keep + "/" + std::to_string(&kind - kinds.data()) + "_" + std::to_string(s);
                }
                perWindow[w].Add(
                    Evaluate(kind, song, voice, w == 1, precise, root.string(), keepAs));
            }
        }
        Score both = perWindow[0];
        both.Add(perWindow[1]);
        overall.Add(both);
        std::printf("%-22s %8.3f %8.3f %8.3f %6d %6d\n", kind.name, perWindow[0].F(),
                    perWindow[1].F(), both.F(), both.sung, both.found);
    }
    std::printf("%-22s %8s %8s %8.3f %6d %6d\n", "overall", "", "", overall.F(), overall.sung,
                overall.found);
    std::filesystem::remove_all(root);
    return 0;
}
