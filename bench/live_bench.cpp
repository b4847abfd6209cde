// The live precise and learned transcriptions on a generated 3-minute song fed in blocks of
// 10 ms, 100 ms and 1 s, on one thread: the time each block costs, how far the decided frames
// trail the song fed (the latency from a sample to its frame) and how long after its end each
// note is given, beside the whole song transcribed at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_song.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_paths.h"

namespace voxmelo::bench {
namespace {

constexpr int kMinutes = 3;

struct BenchSong {
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> bytes;
    BenchSong() {
        const auto root = std::filesystem::temp_directory_path() / "voxmelo-live-bench";
        std::filesystem::remove_all(root);
        WriteBenchWorkFolder(root.string(), kMinutes * 60);
        const FileByteSource song(BuildWorkPaths(root.string()).songPath);
        bytes.resize(song.Size());
        song.ReadAt(0, bytes);
        samples.resize((bytes.size() - 44) / 2);
        for (std::size_t n = 0; n < samples.size(); ++n) {
            samples[n] = static_cast<std::int16_t>(bytes[44 + 2 * n] | bytes[45 + 2 * n] << 8);
        }
        std::filesystem::remove_all(root);
    }
};

const BenchSong& Song() {
    static const BenchSong song;
    return song;
}

// How far behind the song fed something was given, over a run: the mean and the worst.
struct Lag {
    double worst = 0.0;
    double sum = 0.0;
    std::size_t count = 0;

    void Add(double seconds) {
        worst = std::max(worst, seconds);
        sum += seconds;
        ++count;
    }
    void Report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_lag_ms_mean"] =
            1000.0 * sum / double(std::max<std::size_t>(1, count));
        state.counters[name + "_lag_ms_worst"] = 1000.0 * worst;
    }
};

// The song's length over the time each iteration took.
void CountRealTime(benchmark::State& state) {
    state.counters["x_real_time"] = benchmark::Counter(kMinutes * 60.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void FeedLive(benchmark::State& state, const char* analysis) {
    const auto block = std::size_t(state.range(0));
    const std::vector<std::int16_t>& samples = Song().samples;
    const auto transcriber = transcription::MakeTranscriber(analysis);
    Lag frameLag;
    Lag noteLag;
    for (auto _ : state) {
        const auto live = transcriber->StartLive(0);
        for (std::size_t at = 0; at < samples.size(); at += block) {
            const std::size_t count = std::min(block, samples.size() - at);
            const std::size_t had = live->Notes().size();
            live->Feed(std::span(samples).subspan(at, count));
            const double fed = double(at + count) / kSongRate;
            if (!live->Frames().empty()) {
                frameLag.Add(fed - live->Frames().back().seconds);
            }
            for (std::size_t i = had; i < live->Notes().size(); ++i) {
                const auto& note = live->Notes()[i];
                noteLag.Add(fed - note.onsetSeconds - note.durationSeconds);
            }
        }
        live->Finish();
        benchmark::DoNotOptimize(live->Notes().size());
    }
    const double blocksPerRun = double((samples.size() + block - 1) / block);
    // Seconds per block, printed with its unit prefix (u: microseconds).
    state.counters["per_block"] =
        benchmark::Counter(blocksPerRun * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    frameLag.Report(state, "frame");
    noteLag.Report(state, "note");
    CountRealTime(state);
}

void TranscribeWhole(benchmark::State& state, const char* analysis) {
    const MemoryByteSource song(Song().bytes);
    const auto transcriber = transcription::MakeTranscriber(analysis);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transcriber->Transcribe(song, 44, Song().bytes.size(), 0));
    }
    CountRealTime(state);
}

// Timed by the clock on the wall, in milliseconds.
void InWallMilliseconds(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Blocks of 10 ms, 100 ms and 1 s of the song.
void InBlocks(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("block")->Arg(kSongRate / 100)->Arg(kSongRate / 10)->Arg(kSongRate);
    InWallMilliseconds(benchmark);
}

BENCHMARK_CAPTURE(FeedLive, precise, "precise")->Apply(InBlocks);
BENCHMARK_CAPTURE(FeedLive, learned, "learned")->Apply(InBlocks);
BENCHMARK_CAPTURE(TranscribeWhole, precise, "precise")->Apply(InWallMilliseconds);
BENCHMARK_CAPTURE(TranscribeWhole, learned, "learned")->Apply(InWallMilliseconds);

}  // namespace
}  // namespace voxmelo::bench

BENCHMARK_MAIN();
