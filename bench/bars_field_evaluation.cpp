// Bars on songs as people bring them (tests/bars/field_song.h): per kind of song, the F-measure
// (within 70 ms, one to one) of the bar starts found from the singing alone, followed from the
// first four taps and snapped from every tap, and what went wrong where a song missed.
//   bars_field_evaluation [--held-out] [--songs N] [--kind NAME] [--threads N] [--detail]
//                         [--readings FILE]
// --readings writes every reading of each song's bars the finder weighed, as CSV lines: seed,
// meter, beat grid, beats, then HypothesisCues in order (bar seconds first) and its F-measure.
// Development songs have seeds from 1000, held-out ones from 900000: tune on the first only.
// A song's transcription is kept under the temporary folder, so a second run is quick.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "bar_scores.h"
#include "bars/bar_confidence.h"
#include "bars/bar_tracker.h"
#include "bars/round_snap.h"
#include "bars/song_bars.h"
#include "bars/tap_values.h"
#include "bars/tapper_lateness.h"
#include "field_song.h"
#include "workfiles/byte_source.h"

namespace voxmelo::testing {
namespace {

using Notes = std::vector<precise::NoteAsSung>;

// Each kind copies the default "4/4 and 3/4" kind and changes one or two settings. Its name is
// what --kind matches, and it is hashed into the cache file name of each song.
std::vector<FieldKind> Kinds() {
    std::vector<FieldKind> kinds;
    FieldKind plain{"4/4 and 3/4"};
    kinds.push_back(plain);
    FieldKind two = plain;
    two.name = "2/4";
    two.meters = {0};
    kinds.push_back(two);
    FieldKind six = plain;
    six.name = "6/8";
    six.meters = {3};
    kinds.push_back(six);
    FieldKind offBeat = plain;
    offBeat.name = "entries off the beat";
    offBeat.offBeatEntries = 0.9;
    offBeat.syncopation = 0.35;
    kinds.push_back(offBeat);
    FieldKind held = plain;
    held.name = "held notes, bar rests";
    held.holdOver = 0.6;
    held.barRests = 0.5;
    kinds.push_back(held);
    FieldKind slow = plain;
    slow.name = "slow 50-75";
    slow.slowestBpm = 50.0;
    slow.fastestBpm = 75.0;
    kinds.push_back(slow);
    FieldKind fast = plain;
    fast.name = "fast 140-180";
    fast.slowestBpm = 140.0;
    fast.fastestBpm = 180.0;
    kinds.push_back(fast);
    FieldKind late = plain;
    late.name = "tapper 200-300 ms late";
    late.fewestLateMs = 200.0;
    late.mostLateMs = 300.0;
    kinds.push_back(late);
    FieldKind onTime = plain;
    onTime.name = "tapper 0-60 ms late";
    onTime.mostLateMs = 60.0;
    kinds.push_back(onTime);
    FieldKind longSong = plain;
    longSong.name = "long 60-100 bars";
    longSong.fewestBars = 60;
    longSong.mostBars = 100;
    kinds.push_back(longSong);
    FieldKind shortSong = plain;
    shortSong.name = "short 8-12 bars";
    shortSong.fewestBars = 8;
    shortSong.mostBars = 12;
    kinds.push_back(shortSong);
    FieldKind noisy = plain;
    noisy.name = "noisy voice";
    noisy.voiceNoise = 0.05;
    kinds.push_back(noisy);
    FieldKind gate = plain;
    gate.name = "noise setting 100";
    gate.noiseSetting = 100;
    kinds.push_back(gate);
    return kinds;
}

// kMisses is the count of the kinds before it and sizes the miss arrays in Totals. kMissNames is
// indexed by Miss, and kFine's empty name prints nothing after a song that scored well.
enum Miss { kFine, kDouble, kHalf, kOtherLength, kBeatOff, kNothing, kDrift, kMisses };
const char* const kMissNames[] = {"", "x2", "x1/2", "len", "beat", "none", "drift"};

// What went wrong with bars that scored f.
Miss Classify(const FieldSong& song, const std::vector<double>& found, double f) {
    // An empty result counts as kNothing even when it scores well, as it does when the song has no
    // bar starts either.
    if (found.empty()) {
        return kNothing;
    }
    // Only bars that scored below 0.8 get a diagnosis.
    if (f >= 0.8) {
        return kFine;
    }
    const double bar = Median(Lengths(song.barStarts));
    // With fewer than two found starts there is no length to compare, so the ratio is taken as 1
    // and the song goes on to the beat-offset test. For example, a median found length of 4.1 s
    // over a true 2.0 s gives 2.05, which is within 0.25 of 2 and so is kDouble.
    const double ratio = found.size() < 2 ? 1.0 : Median(Lengths(found)) / bar;
    if (std::abs(ratio - 2.0) < 0.25) {
        return kDouble;
    }
    // Half length has a narrower window, from 0.43 to 0.57.
    if (std::abs(ratio - 0.5) < 0.07) {
        return kHalf;
    }
    // The log makes the 12% band even both ways. A ratio of 1.15 gives 0.140 and a ratio of 0.88
    // gives 0.128, and both exceed log 1.12 = 0.113, so both count as another length.
    if (std::abs(std::log(ratio)) > std::log(1.12)) {
        return kOtherLength;
    }
    // The same length: how far each found start is from the bar start before it, in beats.
    std::vector<double> offsets;
    for (double start : found) {
        // upper_bound finds the first true bar time after the start. Starts before the first bar
        // time, or at or after the last, have no bar around them and are skipped.
        const auto after = std::upper_bound(song.barTimes.begin(), song.barTimes.end(), start);
        if (after == song.barTimes.begin() || after == song.barTimes.end()) {
            continue;
        }
        const double from = *(after - 1);
        const double length = *after - from;
        // Offsets past half a bar wrap to the next bar start. In 4/4 a start 3.5 beats into a bar
        // becomes -0.5 and then 0.5.
        double beats = (start - from) / length * song.meter.beats;
        if (beats > song.meter.beats / 2.0) {
            beats -= song.meter.beats;
        }
        offsets.push_back(std::abs(beats));
    }
    // The right length but a typical start half a beat or more off is kBeatOff. Otherwise the bars
    // sit near the beat yet still missed, which is kDrift; this includes no offsets at all, since
    // Median gives 0.
    return Median(offsets) >= 0.5 ? kBeatOff : kDrift;
}

// The cache holds a std::size_t count followed by the notes' raw bytes in the machine's own
// layout. Any short read falls through to a fresh transcription.
Notes Transcribe(const FieldSong& song, const std::string& cacheName) {
    Notes notes;
    {
        std::ifstream cached(cacheName, std::ios::binary);
        std::size_t count = 0;
        if (cached.read(reinterpret_cast<char*>(&count), sizeof count)) {
            notes.resize(count);
            if (cached.read(reinterpret_cast<char*>(notes.data()),
                            std::streamsize(count * sizeof(precise::NoteAsSung)))) {
                return notes;
            }
        }
    }
    // Each sample is written as two bytes, low byte first, so the whole buffer from offset 0 is
    // the sound data, with no header.
    const auto samples = SingSong(song.sung, song.voice, song.seconds);
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = std::uint8_t(value & 0xff);
        bytes[2 * i + 1] = std::uint8_t(value >> 8);
    }
    const MemoryByteSource source(bytes);
    // The song's own noise setting goes into hearing, so the "noise setting 100" kind changes the
    // notes themselves.
    notes = bars::HearNotesForBars(source, 0, bytes.size(), song.noiseSetting).notes;
    // The notes are written under a ".part" name and renamed only once the file is closed, so a
    // run stopped mid-write leaves no partial file under cacheName.
    std::ofstream out(cacheName + ".part", std::ios::binary);
    const std::size_t count = notes.size();
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    out.write(reinterpret_cast<const char*>(notes.data()),
              std::streamsize(count * sizeof(precise::NoteAsSung)));
    out.close();
    std::filesystem::rename(cacheName + ".part", cacheName);
    return notes;
}

// One song's scores for the three ways of getting bars (found, followed from four taps, snapped
// from every tap), with what went wrong for the first two.
struct SongResult {
    double find = 0.0;
    double follow = 0.0;
    double snap = 0.0;
    Miss findMiss = kFine;
    Miss followMiss = kFine;
    int snapped = 0;
    int snapOffBeat = 0;           // snapped bar starts half a beat or more from the bar start
    int snapMovedBeat = 0;         // taps the snap moved by a beat or more
    double lateError = 0.0;        // the lateness found less the tapper's, seconds
    double followLateError = 0.0;  // the same from the four taps followed
    double findRatio = 0.0;        // the found bars' median length over the true one's
    double onsetLag = 0.0;         // how much later the transcription hears the notes, middle
    bool sure = true;              // the finder said it was sure
};

// Where --readings writes each reading the finder weighed, its cues and its F-measure.
std::FILE* readingsOut = nullptr;
// Worker threads write readings concurrently. The lock keeps each song's lines together, and the
// hypothesis search runs before it is taken.
std::mutex readingsMutex;

void WriteReadings(const FieldSong& song, const Notes& notes, std::uint32_t seed) {
    const std::vector<bars::BarHypothesis> hypotheses =
        bars::FindBarHypotheses(notes, song.meter.stepsPerBar);
    const std::lock_guard lock(readingsMutex);
    for (std::size_t i = 0; i < hypotheses.size(); ++i) {
        const bars::HypothesisCues c = bars::CuesOf(notes, hypotheses[i]);
        // Columns: seed, meter name, beat grid, beats, the eight cues, then the F-measure of that
        // hypothesis against the true bar starts.
        std::fprintf(readingsOut, "%u,%s,%d,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n",
                     seed, song.meter.name, hypotheses[i].beatGrid, hypotheses[i].beats,
                     c.barSeconds, c.entries, c.longNotes, c.phraseEnds, c.repeats, c.onsets,
                     c.split, c.rests, FMeasure(song.barStarts, hypotheses[i].starts));
    }
}

// Starts before 0 s are removed from found and followed bars before scoring, so bars placed before
// the song does not count against it.
SongResult Evaluate(const FieldSong& song, const Notes& notes) {
    SongResult result;
    const int steps = song.meter.stepsPerBar;
    std::vector<double> found = bars::FindBarStarts(notes, steps);
    std::erase_if(found, [](double t) { return t < 0.0; });
    result.find = FMeasure(song.barStarts, found);
    result.findMiss = Classify(song, found, result.find);
    if (found.size() >= 2) {
        // findRatio stays 0 when fewer than two starts were found.
        result.findRatio = Median(Lengths(found)) / Median(Lengths(song.barStarts));
    }
    result.sure = bars::JudgeBars(notes, found, steps).sure;

    // The first four taps, in milliseconds, are turned into seconds. The song needs at least four
    // taps.
    const std::vector<double> taps4 =
        bars::TapTimes(std::vector<std::int32_t>(song.taps.begin(), song.taps.begin() + 4));
    result.followLateError = bars::TapperLateness(notes, taps4, steps) - song.lateness;
    std::vector<double> followed = bars::FollowBarStarts(notes, taps4, steps);
    std::erase_if(followed, [](double t) { return t < 0.0; });
    result.follow = FMeasure(song.barStarts, followed);
    result.followMiss = Classify(song, followed, result.follow);

    // The snap uses every tap. Its starts are compared with tappedBars, the bars the tapper meant,
    // so index i of round.taps is read as the bar of tap i.
    const bars::SnappedRound round =
        bars::SnapRound(notes, song.taps, song.clickTiming, steps, Analysis::kPrecise);
    result.lateError = round.lateness - song.lateness;
    std::vector<double> snapped;
    for (std::size_t i = 0; i < round.taps.size(); ++i) {
        const double start =
            bars::NotesFromOfTap(round.taps[i], song.clickTiming, Analysis::kPrecise);
        snapped.push_back(start);
        const double error = std::abs(start - song.tappedBars[i]);
        result.snapOffBeat += error >= 0.5 * song.BeatSeconds() ? 1 : 0;
        // Moved is measured from the raw tap less the lateness the snap found. For a tap at 5200
        // ms with a found lateness of 0.25 s, the start is 4.95 s; a snapped start at 4.40 s with
        // 0.5 s beats moved 0.55 s and counts.
        const double moved = std::abs(start - (song.taps[i] / 1000.0 - round.lateness));
        result.snapMovedBeat += moved >= song.BeatSeconds() ? 1 : 0;
    }
    result.snapped = int(snapped.size());
    std::vector<double> lags;
    // Every heard onset within 100 ms of a meant one adds a lag, so one sung note can add several.
    // With no pairs, the median is 0.
    for (const MeantNote& note : song.sung) {
        for (const auto& heard : notes) {
            if (std::abs(heard.onsetSeconds - note.onset) < 0.1) {
                lags.push_back(heard.onsetSeconds - note.onset);
            }
        }
    }
    result.onsetLag = Median(lags);
    result.snap = FMeasure(song.tappedBars, snapped);
    return result;
}

// Sums over songs; Print divides them by songs, which is at least 1 for any kind that has jobs.
struct Totals {
    int songs = 0;
    double find = 0.0;
    double follow = 0.0;
    double snap = 0.0;
    int findMisses[kMisses] = {};
    int followMisses[kMisses] = {};
    int snapped = 0;
    int snapOffBeat = 0;
    int snapMovedBeat = 0;
    int unsure = 0;
    int unsureMissed = 0;
    void Add(const SongResult& r) {
        ++songs;
        find += r.find;
        follow += r.follow;
        snap += r.snap;
        ++findMisses[r.findMiss];
        ++followMisses[r.followMiss];
        snapped += r.snapped;
        snapOffBeat += r.snapOffBeat;
        snapMovedBeat += r.snapMovedBeat;
        unsure += r.sure ? 0 : 1;
        // unsureMissed counts the unsure songs whose found bars really scored below 0.8, which
        // shows how often "unsure" marked a real miss.
        unsureMissed += !r.sure && r.find < 0.8 ? 1 : 0;
    }
    void Print(const char* name) const {
        // Lists each miss kind with a nonzero count, skipping kFine at index 0, for example "x2:1
        // beat:2", or "-" when there is none.
        const auto misses = [](const int* counts) {
            std::string text;
            for (int m = 1; m < kMisses; ++m) {
                if (counts[m] > 0) {
                    text += std::string(text.empty() ? "" : " ") + kMissNames[m] + ":" +
                            std::to_string(counts[m]);
                }
            }
            return text.empty() ? std::string("-") : text;
        };
        std::printf("%-24s %4d %6.3f %6.3f %6.3f %5d/%-5d %4d/%-3d  %-26s %s\n", name, songs,
                    find / songs, follow / songs, snap / songs, snapOffBeat, snapMovedBeat,
                    unsureMissed, unsure, misses(findMisses).c_str(), misses(followMisses).c_str());
    }
};

}  // namespace
}  // namespace voxmelo::testing

// Any unknown argument prints the usage and exits with 2. If --readings cannot open its file,
// readingsOut stays null and no readings are written.
int main(int argc, char** argv) {
    using namespace voxmelo::testing;
    int songs = 8;
    int threads = 3;
    bool heldOut = false;
    bool detail = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--held-out") == 0) {
            heldOut = true;
        } else if (std::strcmp(argv[i], "--songs") == 0 && i + 1 < argc) {
            songs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--detail") == 0) {
            detail = true;
        } else if (std::strcmp(argv[i], "--readings") == 0 && i + 1 < argc) {
            readingsOut = std::fopen(argv[++i], "w");
        } else {
            std::fprintf(stderr,
                         "usage: %s [--held-out] [--songs N] [--kind NAME] [--threads N] "
                         "[--detail] [--readings FILE]\n",
                         argv[0]);
            return 2;
        }
    }
    const auto cache = std::filesystem::temp_directory_path() / "voxmelo-field-songs-1";
    std::filesystem::create_directories(cache);
    std::vector<FieldKind> kinds;
    for (const FieldKind& kind : Kinds()) {
        if (only.empty() || only == kind.name) {
            kinds.push_back(kind);
        }
    }
    struct Job {
        std::size_t kind;
        std::uint32_t seed;
    };
    std::vector<Job> jobs;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (int s = 0; s < songs; ++s) {
            // Seeds are the base plus 100 times the kind's position after --kind filtering, plus
            // the song number. For example, held-out, position 2, song 5 gives 900205.
            jobs.push_back({k, std::uint32_t((heldOut ? 900000 : 1000) + 100 * k + s)});
        }
    }
    // Results are sized up front so that each thread writes only its own slot and needs no lock.
    std::vector<SongResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    const auto work = [&] {
        // The atomic counter hands each job index to exactly one thread, and a thread stops once
        // the index passes the end. Detail lines print in the order jobs finish.
        for (std::size_t j = next++; j < jobs.size(); j = next++) {
            const FieldKind& kind = kinds[jobs[j].kind];
            const FieldSong song = ComposeFieldSong(kind, jobs[j].seed);
            // std::hash values differ between standard library builds, so cached transcriptions
            // are reused only by runs of the same build.
            const std::string name =
                (cache / (std::to_string(jobs[j].seed) + "-" +
                          std::to_string(std::hash<std::string>{}(kind.name)) + ".heard"))
                    .string();
            const auto notes = Transcribe(song, name);
            results[j] = Evaluate(song, notes);
            if (readingsOut != nullptr) {
                WriteReadings(song, notes, jobs[j].seed);
            }
            if (detail) {
                const std::lock_guard lock(printing);
                const SongResult& r = results[j];
                std::printf(
                    "  %-22s seed %u %s %.0f bpm %zu bars late %.0f ms click %d noise %d"
                    ": find %.2f %s (x%.2f) follow %.2f %s snap %.2f late err %+.0f ms lag %+.0f "
                    "ms (follow %+.0f ms)%s\n",
                    kind.name, jobs[j].seed, song.meter.name, song.beatsPerMinute,
                    song.barStarts.size(), song.lateness * 1000, song.clickTiming,
                    song.noiseSetting, r.find, kMissNames[r.findMiss], r.findRatio, r.follow,
                    kMissNames[r.followMiss], r.snap, r.lateError * 1000, r.onsetLag * 1000,
                    r.followLateError * 1000, r.sure ? "" : " (unsure)");
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    for (auto& thread : pool) {
        thread.join();
    }
    std::printf("%-24s %4s %6s %6s %6s %11s %8s  %-26s %s\n", "kind", "n", "find", "foll4", "snap",
                "off/moved", "unsure", "find misses", "follow misses");
    // Totals across all kinds, printed last as "all".
    Totals all;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        Totals totals;
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (jobs[j].kind == k) {
                totals.Add(results[j]);
                all.Add(results[j]);
            }
        }
        totals.Print(kinds[k].name);
    }
    all.Print("all");
    if (readingsOut != nullptr) {
        std::fclose(readingsOut);
    }
    return 0;
}
