// The classic analysis behind the seam: its fixed probes on windows laid end to end from the
// first sample, each window a frame; a note where neighbouring windows decide the same one
// (the rule by which a step of the classic creation holds a note or a rest).
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/beat_grid.h"
#include "analysis/music_timing.h"
#include "analysis/parallel_batches.h"
#include "analysis/step_notes.h"
#include "analysis/window_plan.h"
#include "musicfiles/step_grid.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/song_rate.h"

namespace voxmelo::transcription {

namespace {

constexpr int kWindow = kShortWindowSamples;
constexpr double kWindowSeconds = double(kWindow) / kSongRate;
// Probe index 34 is A4, MIDI 69; the passes' probes lie on and midway between semitones.
constexpr int kMidiOfIndexZero = 35;

float MidiOf(const PitchEstimate& estimate, int pass) {
    // The lowest probes answer for the same note an octave up, as the creation reads them.
    const int index = estimate.note <= 4 ? estimate.note + 12 : estimate.note;
    return float(index + kMidiOfIndexZero) + (pass == 1 ? 0.5f : 0.0f);
}

std::uint8_t Decided(const PitchEstimate& estimate, int noiseLevel) {
    StepNoteTable table = DecideStepNotes({{{estimate.note, estimate.clarity}}}, 1, noiseLevel);
    return table[0][0];
}

class ClassicTranscriber final : public Transcriber {
  public:
    std::string_view Name() const override { return "classic"; }

    Transcription Transcribe(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const Progress& progress) const override {
        const std::uint64_t end = std::min(endByte, song.Size());
        const std::int64_t windows =
            end > firstByte ? std::int64_t((end - firstByte) / 2 / kWindow) : 0;
        std::vector<PlannedWindow> plan(static_cast<std::size_t>(windows));
        for (std::int64_t t = 0; t < windows; ++t) {
            plan[std::size_t(t)] = {t, 0};
        }
        const auto estimates =
            EstimateWindows(song, firstByte, kWindow, plan, AvailableCores(), progress);
        Transcription out;
        std::size_t runStart = 0;
        std::uint8_t runNote = kRest;
        const auto closeRun = [&](std::size_t t) {
            if (runNote != kRest) {
                const double midi = runNote + kMidiOfIndexZero;
                out.notes.push_back({double(runStart) * kWindowSeconds,
                                     double(t - runStart) * kWindowSeconds,
                                     440.0 * std::exp2((midi - 69.0) / 12.0), int(midi)});
            }
        };
        for (std::size_t t = 0; t < estimates.size(); ++t) {
            // Pass 0 probes the semitones themselves.
            const PitchEstimate& estimate = estimates[t][0];
            const std::uint8_t note = Decided(estimate, noiseLevel);
            out.frames.push_back({(double(t) + 0.5) * kWindowSeconds,
                                  note == kRest ? kUnvoiced : MidiOf(estimate, 0),
                                  float(estimate.clarity) / 1000.0f, 0.0f});
            if (note != runNote) {
                closeRun(t);
                runStart = t;
                runNote = note;
            }
        }
        closeRun(estimates.size());
        return out;
    }

    std::unique_ptr<LiveTranscription> StartLive(int noiseLevel) const override;
};

// Each window is decided as soon as it is whole; a note settles at the first window that
// decides otherwise.
class LiveClassic final : public LiveTranscription {
  public:
    explicit LiveClassic(int noiseLevel) : noiseLevel_(noiseLevel), estimator_(kWindow) {}

    void Feed(std::span<const std::int16_t> samples) override {
        for (const std::int16_t sample : samples) {
            window_.push_back(sample);
            if (window_.size() == std::size_t(kWindow)) {
                Decide();
                window_.clear();
            }
        }
    }
    void Finish() override {
        if (runNote_ != kRest) {
            CloseRun();
        }
        runNote_ = kRest;
    }
    const std::vector<PitchFrame>& Frames() const override { return frames_; }
    const std::vector<NoteAsSung>& Notes() const override { return notes_; }
    double FrameLatencySeconds() const override { return kWindowSeconds; }
    double NoteLatencySeconds() const override { return kWindowSeconds; }

  private:
    void Decide() {
        const PitchEstimate estimate = estimator_.Estimate(window_, 0);
        const std::uint8_t note = Decided(estimate, noiseLevel_);
        const std::size_t t = frames_.size();
        frames_.push_back({(double(t) + 0.5) * kWindowSeconds,
                           note == kRest ? kUnvoiced : MidiOf(estimate, 0),
                           float(estimate.clarity) / 1000.0f, 0.0f});
        if (note != runNote_) {
            if (runNote_ != kRest) {
                CloseRun();
            }
            runStart_ = t;
            runNote_ = note;
        }
    }
    void CloseRun() {
        const double midi = runNote_ + kMidiOfIndexZero;
        notes_.push_back({double(runStart_) * kWindowSeconds,
                          double(frames_.size() - runStart_) * kWindowSeconds,
                          440.0 * std::exp2((midi - 69.0) / 12.0), int(midi)});
    }

    int noiseLevel_;
    PitchEstimator estimator_;
    std::vector<std::int16_t> window_;
    std::vector<PitchFrame> frames_;
    std::vector<NoteAsSung> notes_;
    std::size_t runStart_ = 0;
    std::uint8_t runNote_ = kRest;
};

std::unique_ptr<LiveTranscription> ClassicTranscriber::StartLive(int noiseLevel) const {
    return std::make_unique<LiveClassic>(noiseLevel);
}

}  // namespace

std::unique_ptr<Transcriber> MakeClassicTranscriber() {
    return std::make_unique<ClassicTranscriber>();
}

}  // namespace voxmelo::transcription
