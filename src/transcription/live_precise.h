#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "analysis/precise/pitch_frames.h"
#include "analysis/precise/precise_analysis.h"
#include "analysis/precise/voice_signal.h"
#include "transcription/transcriber.h"

namespace voxmelo::transcription {

// The precise analysis fed block by block. The voice signal and the pitch candidates stream as
// in the whole-song pass; the voicing is decoded with a Viterbi lag of kViterbiLagFrames;
// what the whole-song pass reads from the whole song it estimates from what has come so far:
// the gate from every frame so far, the tuning from the steady frames so far (their pitch
// unsmoothed), weighted towards the last seconds. Notes settle once their voiced run ends, or
// once they lie kSettleFrames back in a run that goes on.
class LivePrecise final : public LiveTranscription {
  public:
    static constexpr std::size_t kGateLookAheadFrames = 40;
    static constexpr std::size_t kViterbiLagFrames = 20;
    static constexpr std::size_t kSettleFrames = 50;

    explicit LivePrecise(int noiseLevel);

    void Feed(std::span<const std::int16_t> samples) override;
    void Finish() override;
    const std::vector<PitchFrame>& Frames() const override { return frames_; }
    // The undecided frames on the likeliest path so far, the frames the gate still waits for
    // decoded with the gate as it is now.
    std::vector<PitchFrame> Provisional() const override;
    const std::vector<NoteAsSung>& Notes() const override { return notes_; }
    double FrameLatencySeconds() const override;
    double NoteLatencySeconds() const override;
    // Every pitch frame heard so far as the tracker found it, ahead of the decided ones.
    const std::vector<precise::PitchFrame>& Heard() const { return heard_; }

  private:
    struct Undecided {
        precise::PitchFrame frame;
        precise::BackPointers back{};
        float voicing = 0.0f;
    };
    struct Phasor {
        double re = 0.0;
        double im = 0.0;
        double weight = 0.0;
    };

    void Advance();
    void TakeIn(const precise::PitchFrame& frame);
    void Step();
    void Decide(const Undecided& undecided, std::size_t state);
    float SmoothPitch(std::size_t frame) const;
    void FollowTuning();
    void Scan();
    // Segments the run from runFirst_ to end; keeps the notes that end by settledBy and starts
    // the run again at the first note it does not keep.
    void Segment(std::size_t end, std::size_t settledBy);
    void DropHeld();

    int noiseLevel_;
    bool finished_ = false;
    precise::VoiceStream voice_;
    precise::PitchFrameStream framer_;
    std::vector<float> signal_;
    std::vector<precise::PitchFrame> fresh_;

    // Every frame so far, for the gate.
    std::vector<precise::PitchFrame> heard_;
    precise::VoicingGate gate_;
    std::size_t nextGateAt_ = 0;

    std::size_t stepped_ = 0;  // frames of heard_ the decoder has taken in
    precise::ViterbiStepper stepper_;
    std::deque<Undecided> undecided_;

    // The tuning: phasors of the steady frames per block of frames, and of all of them.
    std::vector<Phasor> blocks_;
    Phasor whole_;
    bool tuned_ = false;
    double offset_ = 0.0;

    // Decided frames from heldBase_ on, the bridged gaps filled, for the segmenter.
    precise::PitchTrack held_;
    std::vector<float> heldTuning_;
    std::size_t heldBase_ = 0;
    std::size_t decided_ = 0;
    std::size_t scan_ = 0;  // the next decided frame the run finder looks at
    bool inRun_ = false;
    std::size_t runFirst_ = 0;
    std::size_t segmentedAt_ = 0;  // where the run finder was when the run was last segmented
    std::size_t settledEnd_ = 0;   // the end of the last note settled

    std::vector<PitchFrame> frames_;
    std::vector<NoteAsSung> notes_;
};

}  // namespace voxmelo::transcription
