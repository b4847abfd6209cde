// The synthetic evaluation of the precise analysis: realistic sung songs of every difficulty,
// with bar taps, each created with both window lengths; prints per kind the share of the sung
// notes found at the right step with the exact pitch (F-measure, onsets within 100 ms).
// Then the hard cases of amateur singing, transcribed as `notes` does and scored as the note
// metrics score them (onsets within 50 ms, pitch within 50 cents of the meant semitone in
// standard tuning, as annotators of real sets mark it), with where the onsets found lie.
//   precise_evaluation [SONGS_PER_KIND] [--classic] [--keep DIR] [--hard-only]
// --keep writes every song and its notes (onset_s,frequency_Hz,duration_s) into DIR, the hard
// cases into DIR/hard (for tools/evaluate.sh and tools/evaluate-degraded.sh).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/beat_grid.h"
#include "analysis/create_music.h"
#include "analysis/precise/precise_analysis.h"
#include "analysis/precise/step_placement.h"
#include "sung_song.h"
#include "sung_work_folder.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo::testing {
namespace {

// One kind of sung song: the voice to sing it with, the steps in a bar (16, or 12 for 3/4),
// whether the melody may repeat a note, and how late the taps fall.
struct Kind {
    const char* name;
    Voice voice;
    int stepsPerBar = 16;
    bool repeatedNotes = false;
    double tapLateness = 0.1;  // seconds after the bar's start, as a listener taps
};

// Every kind starts from the default voice and changes one or two of its settings. The last two
// change only the bar and the taps.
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

// One composed song. notes is what a written note should land on; sung is what the voice actually
// sings.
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
    // The song is eight bars after one second of lead-in.
    constexpr int kBars = 8;
    constexpr double kLeadIn = 1.0;
    constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    const bool low = random() % 2 == 0;
    // The tonic is one of two ranges chosen at random, then raised by 0 to 4 semitones.
    const int tonic = (low ? 45 : 55) + int(random() % 5);
    const double bpm = std::uniform_real_distribution<double>(80.0, 120.0)(random);
    // A step is a quarter of a beat. At 100 bpm a step is 0.15 s, and a 16-step bar is 2.4 s.
    const double step = 60.0 / bpm / 4.0;
    const double bar = step * kind.stepsPerBar;
    std::uniform_real_distribution<double> tapJitter(-25.0, 25.0);
    Song song;
    // degree counts major-scale steps from the tonic over two octaves (0..13). It starts at 7, the
    // tonic an octave up.
    int degree = 7;
    for (int b = 0; b < kBars; ++b) {
        song.tapsMs.push_back(std::int32_t(
            std::lround(1000.0 * (kLeadIn + b * bar + kind.tapLateness) + tapJitter(random))));
        for (int at = 0; at < kind.stepsPerBar;) {
            static constexpr int kLengths[] = {2, 2, 4, 4, 4, 6, 8};
            // A length is cut at the bar's end, so no note crosses a bar line.
            int length = std::min(kLengths[random() % std::size(kLengths)], kind.stepsPerBar - at);
            if (random() % 8 == 0) {
                at += length;  // a rest
                continue;
            }
            // With repeatedNotes set, half the notes keep the previous degree, so one pitch is
            // sung several times in a row.
            if (!(kind.repeatedNotes && random() % 2 == 0)) {
                // The melody moves by -2 to +2 degrees and stays inside the two octaves.
                degree = std::clamp(degree + int(random() % 5) - 2, 0, 13);
            }
            // With tonic 50 and degree 9: 50 + 12 * 1 + kMajor[2] = 50 + 12 + 4 = 66.
            const int semitone = tonic + 12 * (degree / 7) + kMajor[degree % 7];
            song.notes.push_back({kLeadIn + b * bar + at * step, length * step, semitone});
            at += length;
        }
    }
    // This holds kBars + 1 entries, so the last bar's end is known. onsetOf needs it for w.bar +
    // 1.
    for (int b = 0; b <= kBars; ++b) {
        song.barStarts.push_back(kLeadIn + b * bar);
    }
    // A 1.5 s tail follows the last bar.
    song.seconds = kLeadIn + kBars * bar + 1.5;
    std::normal_distribution<double> timing(0.0, 0.02);
    std::uniform_real_distribution<double> loudness(0.5, 1.3);
    for (MeantNote note : song.notes) {
        // The onset moves by at most 40 ms. The duration changes by the opposite amount, so each
        // sung note still ends where it was meant to end.
        const double shift = std::clamp(timing(random), -0.04, 0.04);
        note.onset += shift;
        note.duration -= shift;
        note.loudness = loudness(random);
        song.sung.push_back(note);
    }
    return song;
}

// Counts for the F-measure: meant notes, found notes and matched pairs, summed over songs with
// Add.
struct Score {
    int matched = 0;
    int sung = 0;
    int found = 0;
    void Add(const Score& o) {
        matched += o.matched;
        sung += o.sung;
        found += o.found;
    }
    // Example: 8 matched, 10 sung and 12 found give 16 / 22 = 0.727. When nothing is sung and
    // nothing is found, the score is 1.0.
    double F() const { return sung + found == 0 ? 1.0 : 2.0 * matched / double(sung + found); }
};

// Writes the sung song as a work folder, runs the whole creation on it, and reads back the notes
// written on the steps. It then matches those against the meant notes by pitch and by onset on the
// song's true bars.
Score Evaluate(const Kind& kind, const Song& song, Voice voice, bool longWindows, bool precise,
               const std::string& root, const std::string& keepAs) {
    const WorkPaths paths = WriteSungWorkFolder(root, SingSong(song.sung, voice, song.seconds),
                                                song.tapsMs, kind.stepsPerBar);
    if (!keepAs.empty()) {
        // The song and its notes in the annotation format, for a closer look.
        std::filesystem::copy_file(paths.songPath, keepAs + ".wav",
                                   std::filesystem::copy_options::overwrite_existing);
        // The frequency includes voice.tuning, so the annotation gives the pitch as sung. Semitone
        // 69 a quarter-tone sharp (0.5) gives 440 * 2^(0.5/12) ≈ 452.9 Hz.
        FILE* csv = std::fopen((keepAs + "_notes.csv").c_str(), "w");
        for (const MeantNote& note : song.sung) {
            std::fprintf(csv, "%.6f,%.3f,%.6f\n", note.onset,
                         440.0 * std::exp2((note.semitone + voice.tuning - 69.0) / 12.0),
                         note.duration);
        }
        std::fclose(csv);
    }
    CreationRequest request = RequestForWorkFolder(paths, 44);
    // main passes longWindows for w == 1, which it prints under the 0.1 s column. w == 0 goes
    // under 0.05 s.
    request.settings.samplingTime = longWindows ? 1 : 0;
    request.threads = 1;
    request.analysis = precise ? Analysis::kPrecise : Analysis::kClassic;
    CreationObserver observer;
    CreateMusicData(request, observer);

    // A written note's time on the song's true bars: the meant onset exactly when it is on the
    // right step.
    const std::vector<double>& bars = song.barStarts;
    // Example: bars[3] = 8.2 and bars[4] = 10.6, with step 4 of 16, give 8.2 + 4 * 2.4 / 16 = 8.8
    // s.
    const auto onsetOf = [&](const WrittenNote& w) {
        return bars[w.bar] + w.step * (bars[w.bar + 1] - bars[w.bar]) / kind.stepsPerBar;
    };
    const auto written = ReadWrittenNotes(paths, kind.stepsPerBar);
    Score score;
    score.sung = int(song.notes.size());
    score.found = int(written.size());
    std::vector<bool> used(written.size(), false);
    for (const MeantNote& note : song.notes) {
        // The meant semitone is put into the numbering the written notes use, so that the two can
        // be compared directly.
        const int expected = 35 + precise::NoteIndexInRange(note.semitone);
        for (std::size_t i = 0; i < written.size(); ++i) {
            const WrittenNote& w = written[i];
            // A note written past the true bars is skipped. Its onsetOf would read beyond
            // barStarts.
            if (used[i] || w.semitone != expected || w.bar + 1 >= int(bars.size())) {
                continue;
            }
            // The first unused written note within 100 ms is taken, not the nearest one.
            if (std::abs(onsetOf(w) - note.onset) <= 0.1) {
                used[i] = true;
                ++score.matched;
                break;
            }
        }
    }
    // Setting the environment variable prints every written and every meant note for each song.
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

// The hard cases: what real amateur singing into a phone does to the notes.
struct HardKind {
    const char* name;
    Voice voice;
    // kTune is a composed melody and kRepeated is one that repeats notes. kLow is shifted into a
    // low range. kHeld is one note over the whole song, and kNone has no notes at all.
    enum class Melody { kTune, kRepeated, kLow, kHeld, kNone } melody = Melody::kTune;
};

// Every hard kind starts from a voice with no gaps between notes, so each note runs straight into
// the next.
std::vector<HardKind> HardKinds() {
    using Melody = HardKind::Melody;
    std::vector<HardKind> kinds;
    Voice plain;
    plain.gapSeconds = 0.0;
    Voice consonants = plain;
    consonants.consonantSeconds = 0.07;
    consonants.breathIn = true;
    kinds.push_back({"consonants, breaths", consonants});
    Voice syllables = plain;
    syllables.syllableDipDb = 12.0;
    syllables.gapSeconds = 0.06;
    kinds.push_back({"repeated syllables", syllables, Melody::kRepeated});
    Voice waver = plain;
    waver.vibratoDepth = 0.6;
    waver.vibratoRate = 4.5;
    kinds.push_back({"wavering, vibrato", waver, Melody::kRepeated});
    Voice glides = plain;
    glides.glideSeconds = 0.1;
    glides.scoop = 1.0;
    kinds.push_back({"glides, scoops", glides});
    Voice unsure = plain;
    unsure.intonationSpread = 0.3;
    unsure.tuning = -0.15;
    kinds.push_back({"unsure intonation", unsure});
    Voice drifting = plain;
    drifting.driftPerMinute = 3.0;
    kinds.push_back({"drifting sharp", drifting});
    Voice low = plain;
    low.level = 1700.0;
    low.fundamental = 0.3;
    low.breath = 0.1;
    kinds.push_back({"low quiet voice", low, Melody::kLow});
    kinds.push_back({"held note", plain, Melody::kHeld});
    Voice heldOverHum = plain;
    heldOverHum.humLevel = 0.01;
    heldOverHum.humHz = 60.0;
    kinds.push_back({"held note over hum", heldOverHum, Melody::kHeld});
    Voice hum = plain;
    hum.humLevel = 0.05;
    hum.dcOffset = 2000.0;
    kinds.push_back({"hum and DC alone", hum, Melody::kNone});
    return kinds;
}

// A held or note-free song lasts 2 to 12 s. The held note is a semitone from 52 to 67 and fills
// the whole song.
Song ComposeHardSong(const HardKind& hard, std::mt19937& random) {
    using Melody = HardKind::Melody;
    if (hard.melody == Melody::kHeld || hard.melody == Melody::kNone) {
        Song song;
        song.seconds = std::uniform_real_distribution<double>(2.0, 12.0)(random);
        if (hard.melody == Melody::kHeld) {
            song.notes.push_back({0.0, song.seconds, 52 + int(random() % 16)});
        }
        // For kNone both lists stay empty. Any note found then scores F = 0, while finding none
        // scores 1.0.
        song.sung = song.notes;
        return song;
    }
    // The melody is composed as a normal 16-step kind. Only kRepeated lets notes repeat.
    Kind kind{hard.name, hard.voice, 16, hard.melody == Melody::kRepeated};
    Song song = ComposeSong(kind, random);
    if (hard.melody == Melody::kLow) {
        // F2 to D3 and a little around: a low male voice.
        int lowest = 127;
        for (const MeantNote& note : song.sung) {
            lowest = std::min(lowest, note.semitone);
        }
        // The lowest note moves to 40..42. With lowest 57 and a random 1, the shift is 41 - 57 =
        // -16.
        const int shift = 40 + int(random() % 3) - lowest;
        for (MeantNote& note : song.sung) {
            note.semitone += shift;
        }
        // Keeps notes the same as the shifted sung notes.
        song.notes = song.sung;
    }
    return song;
}

struct NoteScore {
    int matched = 0;       // onset and pitch
    int onsetMatched = 0;  // onset only
    int sung = 0;
    int found = 0;
    std::vector<double> onsetOffsets;  // found minus sung, seconds, for onsets within 150 ms
    void Add(const NoteScore& o) {
        matched += o.matched;
        onsetMatched += o.onsetMatched;
        sung += o.sung;
        found += o.found;
        onsetOffsets.insert(onsetOffsets.end(), o.onsetOffsets.begin(), o.onsetOffsets.end());
    }
    // This is the same F-measure as Score::F, taking the matched count that should be scored.
    static double F(int m, int a, int b) { return a + b == 0 ? 1.0 : 2.0 * m / double(a + b); }
};

// Each sung note takes the nearest unused found note that starts within the tolerance (and
// lies within 50 cents of it, for the pitch score).
int MatchNotes(const std::vector<MeantNote>& sung, const std::vector<precise::NoteAsSung>& found,
               double tolerance, bool pitch, std::vector<double>* offsets) {
    std::vector<bool> used(found.size(), false);
    int matched = 0;
    for (const MeantNote& note : sung) {
        std::size_t best = found.size();
        for (std::size_t i = 0; i < found.size(); ++i) {
            const double d = std::abs(found[i].onsetSeconds - note.onset);
            // Cents are measured from the sung semitone in standard tuning, with voice.tuning left
            // out. A quarter-tone sharp note (≈452.9 Hz against 440 Hz) is about 50 cents off,
            // right at the limit.
            const double cents =
                1200.0 * std::abs(std::log2(found[i].frequencyHz /
                                            (440.0 * std::exp2((note.semitone - 69.0) / 12.0))));
            if (used[i] || d > tolerance || (pitch && cents > 50.0)) {
                continue;
            }
            // The nearest onset among the candidates wins. Sung notes are matched in order, so an
            // earlier note can take a found note that a later note is closer to.
            if (best == found.size() || d < std::abs(found[best].onsetSeconds - note.onset)) {
                best = i;
            }
        }
        if (best < found.size()) {
            used[best] = true;
            ++matched;
            if (offsets) {
                // The offset is signed, found minus sung, so its mean shows whether onsets come
                // early or late.
                offsets->push_back(found[best].onsetSeconds - note.onset);
            }
        }
    }
    return matched;
}

// Transcribes the sung song from memory, with no work folder and no creation. It then scores the
// found notes against the sung ones.
NoteScore EvaluateHard(const Song& song, const Voice& voice, const std::string& keepAs) {
    const Bytes wav = MonoWavOf(SingSong(song.sung, voice, song.seconds));
    if (!keepAs.empty()) {
        FILE* file = std::fopen((keepAs + ".wav").c_str(), "wb");
        std::fwrite(wav.data(), 1, wav.size(), file);
        std::fclose(file);
        FILE* csv = std::fopen((keepAs + "_notes.csv").c_str(), "w");
        for (const MeantNote& note : song.sung) {
            std::fprintf(csv, "%.6f,%.3f,%.6f\n", note.onset,
                         440.0 * std::exp2((note.semitone - 69.0) / 12.0), note.duration);
        }
        std::fclose(csv);
    }
    const MemoryByteSource source(wav);
    const auto found = precise::TranscribeSong(source, 44, wav.size(), 0);
    NoteScore score;
    score.sung = int(song.sung.size());
    score.found = int(found.size());
    // The first two passes use 50 ms, with and without pitch. The third uses 150 ms with pitch,
    // only to collect onset offsets; its count is dropped.
    score.matched = MatchNotes(song.sung, found, 0.05, true, nullptr);
    score.onsetMatched = MatchNotes(song.sung, found, 0.05, false, nullptr);
    MatchNotes(song.sung, found, 0.15, true, &score.onsetOffsets);
    return score;
}

// Takes a copy and partially orders it. For an even count it returns the upper middle value: {1,
// 2, 3, 4} gives 3. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

void EvaluateHardKinds(int songsPerKind, const std::string& keep) {
    std::printf("\n%-22s %7s %7s %10s %10s %9s %6s %6s\n", "hard case", "COnP F", "COn F",
                "onset mean", "median", "|d|>50ms", "sung", "found");
    NoteScore overall;
    const std::vector<HardKind> kinds = HardKinds();
    if (!keep.empty()) {
        std::filesystem::create_directories(keep + "/hard");
    }
    for (const HardKind& hard : kinds) {
        // Each kind starts from the same seed, so its songs do not depend on the kinds before it.
        std::mt19937 random(11);
        NoteScore score;
        for (int s = 0; s < songsPerKind; ++s) {
            const Song song = ComposeHardSong(hard, random);
            Voice voice = hard.voice;
            voice.seed = 300 + s;
            // Kept files are named by the kind's position in the list and the song's number.
            const std::string keepAs = keep.empty() ? std::string()
                                                    : keep + "/hard/" +
                                                          std::to_string(&hard - kinds.data()) +
                                                          "_" + std::to_string(s);
            score.Add(EvaluateHard(song, voice, keepAs));
        }
        overall.Add(score);
        double mean = 0.0;
        int far = 0;
        for (double d : score.onsetOffsets) {
            mean += d;
            far += std::abs(d) > 0.05 ? 1 : 0;
        }
        // n is at least 1, so with no offsets the mean and the share beyond 50 ms print as 0
        // instead of dividing by zero.
        const double n = std::max<double>(1.0, double(score.onsetOffsets.size()));
        std::printf("%-22s %7.3f %7.3f %7.1f ms %7.1f ms %9.2f %6d %6d\n", hard.name,
                    NoteScore::F(score.matched, score.sung, score.found),
                    NoteScore::F(score.onsetMatched, score.sung, score.found), 1000.0 * mean / n,
                    1000.0 * Median(score.onsetOffsets), far / n, score.sung, score.found);
    }
    std::printf("%-22s %7.3f %7.3f\n", "overall",
                NoteScore::F(overall.matched, overall.sung, overall.found),
                NoteScore::F(overall.onsetMatched, overall.sung, overall.found));
}

}  // namespace
}  // namespace voxmelo::testing

// Any argument that is not a known flag is taken as the song count, at least 1. A --keep with
// nothing after it also lands there and gives one song.
int main(int argc, char** argv) {
    using namespace voxmelo::testing;
    int songsPerKind = 4;
    bool precise = true;
    std::string keep;
    bool hardOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--classic") {
            precise = false;
        } else if (std::string(argv[i]) == "--hard-only") {
            hardOnly = true;
        } else if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            songsPerKind = std::max(1, std::atoi(argv[i]));
        }
    }
    if (hardOnly) {
        EvaluateHardKinds(songsPerKind, keep);
        return 0;
    }
    const auto root = std::filesystem::temp_directory_path() / "voxmelo-precise-evaluation";
    std::printf("%-22s %8s %8s %8s %6s %6s\n", "kind", "0.05 s", "0.1 s", "both", "sung", "found");
    Score overall;
    const std::vector<Kind> kinds = Kinds();
    for (const Kind& kind : kinds) {
        // The same seed for every kind, so a given run composes the same songs each time.
        std::mt19937 random(7);
        Score perWindow[2];
        for (int s = 0; s < songsPerKind; ++s) {
            const Song song = ComposeSong(kind, random);
            Voice voice = kind.voice;
            voice.seed = 100 + s;
            // Each song is created twice with the same voice, changing only the window length.
            // Only the first run is kept on disk.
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
    // The hard cases transcribe with the precise code directly, and --classic skips them.
    if (precise) {
        EvaluateHardKinds(songsPerKind, keep);
    }
    return 0;
}
