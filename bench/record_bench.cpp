// The live transcription of a recording as the recording panel runs it: a generated 5-minute
// song fed in blocks of 10 ms. Prints how long after a sample its pitch can be on the screen
// (the 95th percentile, with the panel's 25 ms display tick), how far behind the notes settle
// (in bars, after each note ends), the share of one core it takes, and the share of the notes
// the preview put on the steps where the whole-song analysis puts them.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "barred_song.h"
#include "musicdata/precise/precise_analysis.h"
#include "recording/live_steps.h"
#include "sung_song.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"

namespace {

using namespace voxmelo;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

constexpr int kRate = 44100;
constexpr int kBlock = 441;
constexpr double kDisplayTick = 0.025;
constexpr int kNoiseLevel = 44;

}  // namespace

int main() {
    std::mt19937 random(5);
    testing::SongShape shape;
    shape.bars = 120;
    shape.rubato = 0;
    shape.timingWobble = 0.015;
    const double tempo = 96;
    const testing::BarredSong song = testing::ComposeBarredSong(shape, tempo, random);
    testing::Voice voice;
    voice.level = 9000;
    const std::vector<std::int16_t> samples = testing::SingSong(song.sung, voice, song.seconds);
    const double barSeconds = song.barTimes[1] - song.barTimes[0];

    const auto transcriber = transcription::MakeTranscriber("precise");
    const auto live = transcriber->StartLive(kNoiseLevel);
    std::vector<double> pitchLatencies;
    std::vector<double> noteLags;
    double cpu = 0;
    std::size_t framesSeen = 0;
    std::size_t notesSeen = 0;
    const auto collect = [&](double fedSeconds, double feedSeconds) {
        const auto& frames = live->Frames();
        for (; framesSeen < frames.size(); ++framesSeen) {
            pitchLatencies.push_back(fedSeconds - frames[framesSeen].seconds + feedSeconds +
                                     kDisplayTick);
        }
        const auto& notes = live->Notes();
        for (; notesSeen < notes.size(); ++notesSeen) {
            const double end = notes[notesSeen].onsetSeconds + notes[notesSeen].durationSeconds;
            noteLags.push_back(std::max(0.0, fedSeconds - end) / barSeconds);
        }
    };
    for (std::size_t first = 0; first < samples.size(); first += kBlock) {
        const std::size_t size = std::min<std::size_t>(kBlock, samples.size() - first);
        const double cpuBefore = ThreadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        live->Feed(std::span(samples).subspan(first, size));
        const double feed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpu += ThreadCpuSeconds() - cpuBefore;
        collect(double(first + size) / kRate, feed);
    }
    const double cpuBefore = ThreadCpuSeconds();
    live->Finish();
    cpu += ThreadCpuSeconds() - cpuBefore;
    collect(double(samples.size()) / kRate, 0);

    // The preview's notes on the steps against the whole song's, on the same bars.
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = std::uint8_t(samples[i] & 0xff);
        bytes[2 * i + 1] = std::uint8_t((samples[i] >> 8) & 0xff);
    }
    const MemoryByteSource whole(bytes);
    const transcription::Transcription final =
        transcriber->Transcribe(whole, 0, bytes.size(), kNoiseLevel);
    const int steps = song.stepsPerBar;
    const auto previewNotes = recording::StepNotesOf(
        recording::NotesOnTakeSteps(live->Notes(), song.barTimes, steps), steps);
    const auto finalNotes = recording::StepNotesOf(
        recording::NotesOnTakeSteps(final.notes, song.barTimes, steps), steps);
    std::size_t same = 0;
    for (const recording::StepNote& note : finalNotes) {
        same += std::count(previewNotes.begin(), previewNotes.end(), note) > 0 ? 1 : 0;
    }
    const double songSeconds = double(samples.size()) / kRate;
    std::printf(
        "pitch_latency_p95_ms=%.1f notes_lag_bars=%.2f cpu_share=%.3f "
        "preview_equal_share=%.3f\n",
        Percentile(pitchLatencies, 0.95) * 1000, Percentile(noteLags, 1.0), cpu / songSeconds,
        finalNotes.empty() ? 1.0 : double(same) / double(finalNotes.size()));
    std::printf(
        "song %.1f s, %zu frames, %zu notes live, %zu notes whole; notes lag p95 %.2f bars\n",
        songSeconds, live->Frames().size(), live->Notes().size(), final.notes.size(),
        Percentile(noteLags, 0.95));
    return 0;
}
