#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "analysis/learned/frame_features.h"
#include "analysis/learned/note_decoder.h"
#include "analysis/learned/note_model.h"
#include "analysis/learned/note_network.h"
#include "analysis/learned/spectral_frames.h"
#include "analysis/precise/voice_signal.h"
#include "transcription/live_precise.h"
#include "transcription/transcriber.h"

namespace voxmelo::transcription {

// The learned analysis fed block by block: the live precise analysis gives the pitch frames;
// a frame's features are taken once the frames kFeatureLookAheadFrames after it are decided,
// the note model runs with its own look-ahead, and the notes are decoded frame by frame. It
// differs from the whole-song pass where the live precise one does (the gate, the voicing's
// lag, the tuning so far).
class LiveLearned final : public LiveTranscription {
  public:
    // The tracker's features look this many frames ahead (its pitch steps).
    static constexpr std::size_t kFeatureLookAheadFrames = 3;

    LiveLearned(std::shared_ptr<const learned::NoteModel> model, int noiseLevel);

    void Feed(std::span<const std::int16_t> samples) override;
    void Finish() override;
    const std::vector<PitchFrame>& Frames() const override { return precise_.Frames(); }
    // The frames are the live precise analysis' own, and so are their early guesses.
    std::vector<PitchFrame> Provisional() const override { return precise_.Provisional(); }
    const std::vector<NoteAsSung>& Notes() const override { return notes_; }
    double FrameLatencySeconds() const override;
    double NoteLatencySeconds() const override;

  private:
    void Advance();
    void TakeFeatures(std::size_t frame);

    std::shared_ptr<const learned::NoteModel> model_;
    LivePrecise precise_;
    bool finished_ = false;

    // The voice signal again, for the spectrum of each frame's window.
    precise::VoiceStream voice_;
    std::vector<float> signal_;  // signal_[0] is analysis sample signalBase_
    std::int64_t signalBase_ = 0;
    learned::MelSpectrum spectrum_;
    std::array<float, learned::kMelBands> mel_{};
    std::array<float, learned::kMelBands> previousMel_{};

    learned::TrackedSong tracked_;  // the decided pitch and tuning of every frame so far
    std::size_t featured_ = 0;      // the next frame to take the features of
    std::vector<float> features_;
    learned::NoteNetwork network_;
    std::vector<learned::FrameProbabilities> probabilities_;
    std::size_t decoded_ = 0;  // frames handed to the decoder
    learned::NoteDecoder decoder_;
    std::vector<NoteAsSung> notes_;
};

}  // namespace voxmelo::transcription
