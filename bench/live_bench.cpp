// The live precise and learned transcriptions on a generated 3-minute song fed in blocks of
// 10 ms, 100 ms and 1 s, on one thread: the time each block costs, how far the decided frames
// trail the song fed (the latency from a sample to its frame) and how long after its end each
// note is given, beside the whole song transcribed at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bench_song.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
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

void FeedLive(benchmark::State& state, const char* analysis) {
    const auto block = std::size_t(state.range(0));
    const std::vector<std::int16_t>& samples = Song().samples;
    const auto transcriber = transcription::MakeTranscriber(analysis);
    double worstLag = 0.0;
    double lagSum = 0.0;
    std::size_t blocks = 0;
    double worstNoteLag = 0.0;
    double noteLagSum = 0.0;
    std::size_t notes = 0;
    for (auto _ : state) {
        const auto live = transcriber->StartLive(0);
        for (std::size_t at = 0; at < samples.size(); at += block) {
            const std::size_t count = std::min(block, samples.size() - at);
            const std::size_t had = live->Notes().size();
            live->Feed(std::span(samples).subspan(at, count));
            const double fed = double(at + count) / 44100.0;
            if (!live->Frames().empty()) {
                const double lag = fed - live->Frames().back().seconds;
                worstLag = std::max(worstLag, lag);
                lagSum += lag;
                ++blocks;
            }
            for (std::size_t i = had; i < live->Notes().size(); ++i) {
                const auto& note = live->Notes()[i];
                const double lag = fed - note.onsetSeconds - note.durationSeconds;
                worstNoteLag = std::max(worstNoteLag, lag);
                noteLagSum += lag;
                ++notes;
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
    state.counters["frame_lag_ms_mean"] =
        1000.0 * lagSum / double(std::max<std::size_t>(1, blocks));
    state.counters["frame_lag_ms_worst"] = 1000.0 * worstLag;
    state.counters["note_lag_ms_mean"] =
        1000.0 * noteLagSum / double(std::max<std::size_t>(1, notes));
    state.counters["note_lag_ms_worst"] = 1000.0 * worstNoteLag;
    state.counters["x_real_time"] = benchmark::Counter(kMinutes * 60.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void TranscribeWhole(benchmark::State& state, const char* analysis) {
    const MemoryByteSource song(Song().bytes);
    const auto transcriber = transcription::MakeTranscriber(analysis);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transcriber->Transcribe(song, 44, Song().bytes.size(), 0));
    }
    state.counters["x_real_time"] = benchmark::Counter(kMinutes * 60.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(FeedLive, precise, "precise")
    ->ArgName("block")
    ->Arg(441)
    ->Arg(4410)
    ->Arg(44100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FeedLive, learned, "learned")
    ->ArgName("block")
    ->Arg(441)
    ->Arg(4410)
    ->Arg(44100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(TranscribeWhole, precise, "precise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(TranscribeWhole, learned, "learned")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace voxmelo::bench

BENCHMARK_MAIN();
