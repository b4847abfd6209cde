// The precise analysis on a generated 3-minute song: the whole creation and the analysis alone,
// each on one thread, with the speed as a multiple of real time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "analysis/beat_grid.h"
#include "analysis/create_music.h"
#include "analysis/precise/precise_analysis.h"
#include "bench_song.h"
#include "musicfiles/count_file.h"
#include "workfiles/byte_source.h"

namespace voxmelo::bench {
namespace {

// The song's length in minutes. It sizes the generated work folder (kMinutes * 60 seconds) and
// also scales the real-time counter, so the two always agree.
constexpr int kMinutes = 3;

// Builds the work folder once in the temp directory, wiping any leftover from an earlier run
// first, and removes it again when destroyed.
struct BenchRoot {
    std::filesystem::path root;
    WorkPaths paths;
    BenchRoot() {
        root = std::filesystem::temp_directory_path() / "voxmelo-precise-bench";
        std::filesystem::remove_all(root);
        WriteBenchWorkFolder(root.string(), kMinutes * 60);
        paths = BuildWorkPaths(root.string());
    }
    ~BenchRoot() { std::filesystem::remove_all(root); }
};

// A function-local static: the folder is made by whichever benchmark runs first, shared by both,
// and removed at program exit.
BenchRoot& Root() {
    static BenchRoot root;
    return root;
}

// kIsRate divides the song seconds summed over all iterations by the elapsed time. With 10
// iterations of 180 s in 6 s, that is 1800 / 6 = 300 times real time.
void SetRealTimeFactor(benchmark::State& state) {
    state.counters["x_real_time"] = benchmark::Counter(kMinutes * 60.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void CreatePrecisely(benchmark::State& state) {
    CreationObserver observer;
    CreationRequest request = RequestForWorkFolder(Root().paths, 44);
    request.threads = 1;
    // Each registered Arg runs the same creation with the classic or the precise analysis.
    request.analysis = static_cast<Analysis>(state.range(0));
    for (auto _ : state) {
        CreateMusicData(request, observer);
    }
    SetRealTimeFactor(state);
}

void AnalysePrecisely(benchmark::State& state) {
    // Loading the beats and computing the taps stay outside the loop, so only the step-note
    // analysis is timed.
    const BeatTable beats = LoadBeatTable(Root().paths.beatPath);
    const FileByteSource song(Root().paths.songPath);
    const auto taps = ComputeTapPositions(beats, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(precise::PreciseStepNotes(song, 44, taps, 16, 10));
    }
    SetRealTimeFactor(state);
}

BENCHMARK(CreatePrecisely)
    ->ArgName("analysis")
    ->Arg(int(Analysis::kClassic))
    ->Arg(int(Analysis::kPrecise))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(AnalysePrecisely)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace voxmelo::bench

BENCHMARK_MAIN();
