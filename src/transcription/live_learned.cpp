#include "transcription/live_learned.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/pitch_candidates.h"
#include "workfiles/song_rate.h"

namespace voxmelo::transcription {

namespace {

constexpr std::int64_t kHalfWindow = learned::kWindowSamples / 2;
// Analysis samples gathered before the ones no longer needed are dropped.
constexpr std::int64_t kDropSamples = 1 << 15;

}  // namespace

LiveLearned::LiveLearned(std::shared_ptr<const learned::NoteModel> model, int noiseLevel)
    : model_(std::move(model)),
      precise_(noiseLevel),
      features_(std::size_t(learned::kFrameFeatures)),
      network_(*model_),
      decoder_(model_->decoder) {
    // As the whole-song pass: the frame before the first has the spectrum of silence.
    previousMel_.fill(std::log10(1e-12f));
}

double LiveLearned::FrameLatencySeconds() const {
    return precise_.FrameLatencySeconds();
}

double LiveLearned::NoteLatencySeconds() const {
    // A note settles once the decoder has decided the frame after it, which waits for the
    // model's look-ahead, which waits for the features' look-ahead.
    const std::size_t frames =
        kFeatureLookAheadFrames + std::size_t(model_->framesAfter) + decoder_.LagFrames() + 1;
    return FrameLatencySeconds() + double(frames) * precise::kFrameSeconds;
}

void LiveLearned::Feed(std::span<const std::int16_t> samples) {
    precise_.Feed(samples);
    voice_.Push(samples);
    voice_.Take(signal_);
    Advance();
}

void LiveLearned::Finish() {
    if (finished_) {
        return;
    }
    precise_.Finish();
    voice_.End();
    voice_.Take(signal_);
    finished_ = true;
    Advance();
    network_.Finish(probabilities_);
    for (; decoded_ < probabilities_.size(); ++decoded_) {
        decoder_.Push(probabilities_[decoded_], tracked_.track.midi[decoded_],
                      tracked_.tuning.At(decoded_), notes_);
    }
    decoder_.Finish(notes_);
}

void LiveLearned::Advance() {
    const std::vector<PitchFrame>& decided = precise_.Frames();
    for (std::size_t t = tracked_.Frames(); t < decided.size(); ++t) {
        tracked_.track.midi.push_back(decided[t].midi);
        tracked_.tuning.offset.push_back(decided[t].tuning);
    }
    const std::int64_t signalEnd = signalBase_ + std::int64_t(signal_.size());
    while (featured_ < decided.size() &&
           (finished_ || featured_ + kFeatureLookAheadFrames < decided.size())) {
        const std::int64_t start = std::int64_t(featured_) * precise::kHopSamples - kHalfWindow;
        if (!finished_ && start + learned::kWindowSamples > signalEnd) {
            break;
        }
        TakeFeatures(featured_++);
    }
    for (; decoded_ < probabilities_.size(); ++decoded_) {
        decoder_.Push(probabilities_[decoded_], tracked_.track.midi[decoded_],
                      tracked_.tuning.At(decoded_), notes_);
    }
    // The signal before the next frame's window is no longer needed.
    const std::int64_t needed = std::int64_t(featured_) * precise::kHopSamples - kHalfWindow;
    if (needed - signalBase_ > kDropSamples) {
        signal_.erase(signal_.begin(), signal_.begin() + (needed - signalBase_));
        signalBase_ = needed;
    }
}

void LiveLearned::TakeFeatures(std::size_t frame) {
    // The window of analysis samples centred on the frame, silence before the song and after
    // its end.
    std::array<float, learned::kWindowSamples> window{};
    const std::int64_t start = std::int64_t(frame) * precise::kHopSamples - kHalfWindow;
    for (std::int64_t k = 0; k < learned::kWindowSamples; ++k) {
        const std::int64_t at = start + k - signalBase_;
        if (at >= 0 && at < std::int64_t(signal_.size())) {
            window[std::size_t(k)] = signal_[std::size_t(at)];
        }
    }
    spectrum_.Analyse(window, mel_);
    std::copy(mel_.begin(), mel_.end(), features_.begin());
    learned::TrackerFeatures(precise_.Heard(), tracked_, frame, mel_, previousMel_,
                             std::span(features_).subspan(learned::kMelBands));
    network_.Push(features_, probabilities_);
    previousMel_ = mel_;
}

}  // namespace voxmelo::transcription
