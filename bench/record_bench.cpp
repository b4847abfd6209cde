// The live take as the recording panel runs it, on a generated 5-minute song: the device hands
// on blocks of 10 ms, each 10 ms after it ends (the server's fragment); the panel's tick, every
// 25 ms, feeds what has come and draws the pitch decided and guessed. Prints how long after a
// sample its pitch is on the screen (p50 and p95: the tick's time and its computing less the
// sample's instant), how far behind the notes show on the steps (in bars, after each note
// ends), the share of one core it takes, and the share of the notes the preview put on the
// steps where the whole-song analysis puts them.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "barred_song.h"
#include "recording/live_take.h"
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

// Where a step of the song's bars starts (seconds).
double StepStart(const testing::BarredSong& song, int bar, int step) {
    bar += step / song.stepsPerBar;
    step %= song.stepsPerBar;
    const auto at = [&](int b) {
        return song.barTimes[std::size_t(std::min(b, int(song.barTimes.size()) - 1))];
    };
    return at(bar) + (at(bar + 1) - at(bar)) * step / song.stepsPerBar;
}

constexpr int kRate = 44100;
constexpr double kDeviceBlock = 0.010;
constexpr double kTick = 0.025;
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

    recording::LiveTake take(recording::StartPreview("precise", kNoiseLevel), song.stepsPerBar);
    take.SetBars(song.barTimes);
    std::vector<double> screenLatencies;  // of each frame, by the first tick that draws it
    std::vector<double> decidedLatencies;
    std::vector<double> noteLags;
    std::size_t decided = 0;
    std::set<std::tuple<int, int, int>> shown;
    double cpu = 0;
    std::vector<float> block;
    std::size_t fed = 0;
    for (double tick = kTick; fed < samples.size(); tick += kTick) {
        // The device blocks that have come by now.
        const double come = std::floor((tick - kDeviceBlock) / kDeviceBlock) * kDeviceBlock;
        const std::size_t upTo =
            std::min(samples.size(), std::size_t(std::max(0.0, std::round(come * kRate))));
        const double cpuBefore = ThreadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        block.resize(upTo - fed);
        for (std::size_t i = fed; i < upTo; ++i) {
            block[i - fed] = float(samples[i]) / 32768.0f;
        }
        take.Feed(block);
        fed = upTo;
        const std::vector<recording::PitchPoint> decidedNow = take.TakeDecidedPitch();
        const std::vector<recording::PitchPoint> guessed = take.ProvisionalPitch();
        const bool notesChanged = take.TakeNotesChanged();
        const double work =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpu += ThreadCpuSeconds() - cpuBefore;
        const double drawnAt = tick + work;
        for (const recording::PitchPoint& point : decidedNow) {
            decidedLatencies.push_back(drawnAt - point.seconds);
        }
        decided += decidedNow.size();
        const std::size_t drawn = decided + guessed.size();
        for (std::size_t frame = screenLatencies.size(); frame < drawn; ++frame) {
            screenLatencies.push_back(drawnAt - double(frame) * precise::kFrameSeconds);
        }
        if (notesChanged) {
            const std::vector<recording::StepNote>& notes = take.Notes();
            for (std::size_t n = 0; n < notes.size(); ++n) {
                if (!shown.insert({notes[n].bar, notes[n].step, notes[n].noteIndex}).second) {
                    continue;
                }
                // A note held over bar lines ends where its last bar's part ends.
                std::size_t last = n;
                while (last + 1 < notes.size() && notes[last + 1].bar == notes[last].bar + 1 &&
                       notes[last + 1].step == 0 &&
                       notes[last].step + notes[last].steps == song.stepsPerBar &&
                       notes[last + 1].noteIndex == notes[n].noteIndex) {
                    ++last;
                }
                const double end =
                    StepStart(song, notes[last].bar, notes[last].step + notes[last].steps);
                noteLags.push_back(std::max(0.0, double(fed) / kRate - end) / barSeconds);
            }
        }
    }
    const double cpuBefore = ThreadCpuSeconds();
    take.Finish();
    cpu += ThreadCpuSeconds() - cpuBefore;

    // The preview's notes on the steps against the whole song's, on the same bars.
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = std::uint8_t(samples[i] & 0xff);
        bytes[2 * i + 1] = std::uint8_t((samples[i] >> 8) & 0xff);
    }
    const MemoryByteSource whole(bytes);
    const transcription::Transcription final =
        transcription::MakeTranscriber("precise")->Transcribe(whole, 0, bytes.size(), kNoiseLevel);
    const int steps = song.stepsPerBar;
    const auto finalNotes = recording::StepNotesOf(
        recording::NotesOnTakeSteps(final.notes, song.barTimes, steps), steps);
    std::size_t same = 0;
    for (const recording::StepNote& note : finalNotes) {
        same += std::count(take.Notes().begin(), take.Notes().end(), note) > 0 ? 1 : 0;
    }
    const double songSeconds = double(samples.size()) / kRate;
    std::printf(
        "pitch_latency_p95_ms=%.1f notes_lag_bars=%.2f cpu_share=%.3f "
        "preview_equal_share=%.3f\n",
        Percentile(screenLatencies, 0.95) * 1000, Percentile(noteLags, 1.0), cpu / songSeconds,
        finalNotes.empty() ? 1.0 : double(same) / double(finalNotes.size()));
    std::printf(
        "pitch on the screen p50 %.1f ms; decided pitch p50 %.1f ms, p95 %.1f ms; notes lag p50 "
        "%.2f, p95 %.2f bars\n",
        Percentile(screenLatencies, 0.5) * 1000, Percentile(decidedLatencies, 0.5) * 1000,
        Percentile(decidedLatencies, 0.95) * 1000, Percentile(noteLags, 0.5),
        Percentile(noteLags, 0.95));
    std::printf("song %.1f s, %zu frames, %zu notes live, %zu notes whole\n", songSeconds,
                screenLatencies.size(), take.Notes().size(), final.notes.size());
    return 0;
}
