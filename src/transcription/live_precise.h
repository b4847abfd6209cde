#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transcription/transcriber.h"

namespace voxmelo::transcription {

// The precise analysis fed block by block.
class LivePrecise final : public LiveTranscription {
  public:
    explicit LivePrecise(int noiseLevel);

    void Feed(std::span<const std::int16_t> samples) override;
    void Finish() override;
    const std::vector<PitchFrame>& Frames() const override { return frames_; }
    const std::vector<NoteAsSung>& Notes() const override { return notes_; }
    double FrameLatencySeconds() const override;
    double NoteLatencySeconds() const override;

  private:
    int noiseLevel_;
    std::vector<std::uint8_t> bytes_;
    std::vector<PitchFrame> frames_;
    std::vector<NoteAsSung> notes_;
};

}  // namespace voxmelo::transcription
