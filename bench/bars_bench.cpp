// Finding and following the bars of a sung 3-minute song on one thread: the whole of
// `bars --find` / `bars --follow 4` on a work folder (reading and transcribing the song
// included), and the bar search alone on its notes. Run under taskset -c 0 for one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "analysis/precise/precise_analysis.h"
#include "barred_song.h"
#include "bars/bar_tracker.h"
#include "bars/tap_values.h"
#include "bars/work_folder_bars.h"
#include "sung_work_folder.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

namespace voxmelo::bench {
namespace {

struct BenchSong {
    std::filesystem::path root;
    WorkPaths paths;
    std::vector<precise::NoteAsSung> notes;
    std::vector<double> taps;
    BenchSong() {
        root = std::filesystem::temp_directory_path() / "voxmelo-bars-bench";
        std::filesystem::remove_all(root);
        testing::SongShape shape;
        shape.bars = 84;  // 3 minutes at 112 beats a minute
        shape.rubato = 0.02;
        std::mt19937 random(4);
        const testing::BarredSong song = testing::ComposeBarredSong(shape, 112.0, random);
        std::vector<std::int32_t> tapsMs;
        for (std::size_t b = 0; b < 4; ++b) {
            tapsMs.push_back(bars::TapForBarStart(song.barStarts[b], 0));
            taps.push_back(song.barStarts[b]);
        }
        paths = testing::WriteSungWorkFolder(
            root.string(), testing::SingSong(song.sung, testing::Voice{}, 180.0), tapsMs, 16);
        const FileByteSource source(paths.songPath);
        const SampleData data = LocateSampleData(source);
        notes = precise::TranscribeSong(source, data.offset, data.offset + data.bytes, 0);
    }
    ~BenchSong() { std::filesystem::remove_all(root); }
};

BenchSong& Song() {
    static BenchSong song;
    return song;
}

void WorkFolderBars(benchmark::State& state) {
    Song();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bars::WorkFolderBars({Song().paths, int(state.range(0)), false, {}}));
    }
}

// The transcription that both include, for reference: on a shared machine the ratio holds.
void TranscribeOnly(benchmark::State& state) {
    Song();
    const FileByteSource source(Song().paths.songPath);
    const SampleData data = LocateSampleData(source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            precise::TranscribeSong(source, data.offset, data.offset + data.bytes, 0));
    }
}

void FindOnNotes(benchmark::State& state) {
    Song();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bars::FindBarStarts(Song().notes, 16));
    }
}

void FollowOnNotes(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(bars::FollowBarStarts(Song().notes, Song().taps, 16));
    }
}

BENCHMARK(WorkFolderBars)
    ->ArgName("follow")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(TranscribeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindOnNotes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FollowOnNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace voxmelo::bench

BENCHMARK_MAIN();
