// The whole creation and the estimator alone, each beside the literal reading, on a generated
// 3-minute song with 0.05 s windows. Prints the speed-ups measured in this run at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <thread>

#include "analysis/beat_grid.h"
#include "analysis/click_track.h"
#include "analysis/create_music.h"
#include "analysis/pitch_estimator.h"
#include "bench_song.h"
#include "literal_creation.h"
#include "literal_estimator.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"

namespace voxmelo::bench {
namespace {

// The work folder holds a 180 s song. Any leftover from an earlier run is removed first, and the
// folder is removed again when the static in Root() is destroyed at exit.
struct BenchRoot {
    std::filesystem::path root;
    WorkPaths paths;
    BenchRoot() {
        root = std::filesystem::temp_directory_path() / "voxmelo-bench";
        std::filesystem::remove_all(root);
        WriteBenchWorkFolder(root.string(), 180);
        paths = BuildWorkPaths(root.string());
    }
    ~BenchRoot() { std::filesystem::remove_all(root); }
};

// Built on the first call from any benchmark, so the song is written once for the whole run.
BenchRoot& Root() {
    static BenchRoot root;
    return root;
}

// Read once, outside the timed loop.
CreationRequest Request(int threads) {
    CreationRequest request = RequestForWorkFolder(Root().paths, 44);
    request.threads = threads;
    return request;
}

// state.range(0) is the thread count, registered as 1 and as every core.
void Create(benchmark::State& state) {
    const CreationRequest request = Request(static_cast<int>(state.range(0)));
    CreationObserver observer;
    for (auto _ : state) {
        CreateMusicData(request, observer);
    }
}

void CreateLiterally(benchmark::State& state) {
    const CreationRequest request = Request(1);
    for (auto _ : state) {
        testing::CreateMusicDataLiterally(request);
    }
}

// Beats, click and song are loaded once. Each iteration writes the whole click-track mix into the
// same mix path and commits it.
void WriteMix(benchmark::State& state) {
    const BeatTable beats = LoadBeatTable(Root().paths.beatPath);
    const ClickSample click = LoadClickSample(Root().paths.clickPath);
    const FileByteSource song(Root().paths.songPath);
    for (auto _ : state) {
        AtomicFileWriter mix(Root().paths.mixPath);
        WriteClickTrack(song, LocateSampleData(song), {&beats, 0, &click, 0}, mix);
        mix.Commit(AtomicFileWriter::Flush::kNone);
    }
}

void AnalyseSong(benchmark::State& state) {
    const BeatTable beats = LoadBeatTable(Root().paths.beatPath);
    const FileByteSource song(Root().paths.songPath);
    // Windows of 2205 samples are 0.05 s at 44100 Hz. The plan is built once, and the "windows"
    // counter reports how many it holds.
    const auto plan = PlanWindows(ComputeTapPositions(beats, 0), 2205);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            EstimateWindows(song, 44, 2205, plan, static_cast<int>(state.range(0))));
    }
    state.counters["windows"] = static_cast<double>(plan.size());
}

// Twelve different sung windows of 0.05 s, analysed together as the creation does.
std::vector<std::vector<std::int16_t>> SungWindows() {
    std::vector<std::vector<std::int16_t>> windows(12, std::vector<std::int16_t>(2205));
    for (std::size_t w = 0; w < windows.size(); ++w) {
        // Windows are a semitone apart, from 130.8 Hz at w = 0 to about 246.9 Hz at w = 11. Each
        // has a second harmonic at a third of the fundamental's amplitude; the peak of 12000 fits
        // in 16 bits.
        const double f = 130.8 * std::pow(2.0, double(w) / 12.0);
        for (int i = 0; i < 2205; ++i) {
            windows[w][i] = static_cast<std::int16_t>(
                9000.0 * std::sin(2 * std::numbers::pi * f * i / 44100) +
                3000.0 * std::sin(2 * std::numbers::pi * 2 * f * i / 44100));
        }
    }
    return windows;
}

void EstimateBothPasses(benchmark::State& state) {
    // MeasureBatch takes pointers to double samples, which point into `samples`, so it must
    // outlive the loop.
    std::vector<std::vector<double>> samples;
    std::vector<const double*> windows;
    for (const auto& window : SungWindows()) {
        samples.emplace_back(window.begin(), window.end());
    }
    for (const auto& window : samples) {
        windows.push_back(window.data());
    }
    const PitchEstimator estimator(2205);
    // Each window gets two NoteLevels, one per pass, matching pass 0 and pass 1 of the literal
    // version below.
    std::vector<std::array<NoteLevels, 2>> levels(windows.size());
    for (auto _ : state) {
        estimator.MeasureBatch(windows, levels);
        benchmark::DoNotOptimize(levels.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(windows.size()));
}

void EstimateBothPassesLiterally(benchmark::State& state) {
    const auto windows = SungWindows();
    for (auto _ : state) {
        for (const auto& window : windows) {
            for (int pass : {0, 1}) {
                benchmark::DoNotOptimize(testing::LiteralNoteLevels(window, pass));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(windows.size()));
}

// hardware_concurrency may return 0, so at least one thread is used.
const int kCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

// Iterations(1) and UseRealTime add "/iterations:1/real_time" to the name, and Finalize looks up
// exactly these names.
BENCHMARK(CreateLiterally)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Create)->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteMix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AnalyseSong)->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EstimateBothPassesLiterally)->Unit(benchmark::kMillisecond);
BENCHMARK(EstimateBothPasses)->Unit(benchmark::kMicrosecond);

// Prints each benchmark's speed-up over its literal baseline from this run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Only per-iteration runs are kept, not aggregates. Dividing by the unit's multiplier puts
    // every time in seconds: 250 ms over 1000 gives 0.25 s, so benchmarks reported in ms and µs
    // compare.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A pair missing from this run, such as one excluded by a benchmark filter, is skipped
    // silently.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const std::string& baseline, const std::string& fast) {
            const auto b = times_.find(baseline);
            const auto f = times_.find(fast);
            if (b != times_.end() && f != times_.end()) {
                std::printf("%-44s %8.1fx faster than %s\n", fast.c_str(), b->second / f->second,
                            baseline.c_str());
            }
        };
        const std::string literal = "CreateLiterally/iterations:1/real_time";
        ratio(literal, "Create/1/real_time");
        ratio(literal, "Create/" + std::to_string(kCores) + "/real_time");
        ratio("EstimateBothPassesLiterally", "EstimateBothPasses");
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace
}  // namespace voxmelo::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    voxmelo::bench::RatioReporter reporter;
    // The custom reporter prints the usual console output and then the speed-ups.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
