#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "recording/live_steps.h"
#include "transcription/transcriber.h"

namespace voxmelo::recording {

// The sung pitch at an instant of the take, on the rows of the meant semitones (the singer's
// tuning taken off); 0 where nothing is sung.
struct PitchPoint {
    double seconds = 0;  // from the take's first sample
    double midi = 0;
    bool operator==(const PitchPoint&) const = default;
};

// A take transcribed as it comes, for a view to draw: fed the device's blocks, it gives the
// pitch decided so far, the early guess after it, and the notes settled so far on the steps of
// the click's bars. One thread at a time.
class LiveTake {
  public:
    LiveTake(std::unique_ptr<transcription::LiveTranscription> live, int stepsPerBar);

    // The click's bar starts (seconds from the take's first sample), once they are known.
    void SetBars(std::vector<double> barStarts);
    // The next samples of the take, full scale at 1.
    void Feed(std::span<const float> samples);
    // The take has ended: what is pending is decided.
    void Finish();

    // The decided pitch added since the last call.
    std::vector<PitchPoint> TakeDecidedPitch();
    // The pitch after the decided, as it looks now; it may change until decided.
    std::vector<PitchPoint> ProvisionalPitch() const;
    // The notes settled so far on the steps, and whether they changed since the last call.
    const std::vector<StepNote>& Notes() const { return notes_; }
    bool TakeNotesChanged();

    double FedSeconds() const;

  private:
    void PlaceNotes();

    std::unique_ptr<transcription::LiveTranscription> live_;
    int stepsPerBar_;
    std::vector<double> barStarts_;
    std::vector<std::int16_t> samples_;
    std::int64_t fed_ = 0;
    std::size_t framesTaken_ = 0;
    std::size_t notesPlaced_ = 0;
    std::vector<StepNote> notes_;
    bool notesChanged_ = false;
};

// The live transcription that previews a take: the analysis the song will be created with
// (preferred) when it gives notes while the take goes on, else the analysis whose notes settle
// soonest.
std::unique_ptr<transcription::LiveTranscription> StartPreview(std::string_view preferred,
                                                               int noiseLevel);

}  // namespace voxmelo::recording
