#pragma once

#include <cstddef>
#include <vector>

#include "analysis/learned/frame_features.h"
#include "analysis/learned/note_model.h"
#include "analysis/learned/note_network.h"
#include "analysis/precise/precise_analysis.h"

namespace voxmelo::learned {

// Notes from the frame probabilities, frame by frame: a note begins at each onset peak (the
// likeliest frame within peakRadius either side, above the onset threshold) and ends at the
// next onset peak, an offset peak, or where the voice stops. Each note's pitch is the median of
// the tracker's pitch over its sung frames (moved by the model's pitch offset), named by the
// semitone the singer's tuning gives it.
class NoteDecoder {
  public:
    explicit NoteDecoder(const DecoderSettings& settings);

    // The next frame: its probabilities, the tracker's pitch there (precise::kUnvoiced when
    // none) and the singer's tuning offset. Appends the notes that settled to out.
    void Push(const FrameProbabilities& frame, float midi, float tuning,
              std::vector<precise::NoteAsSung>& out);
    // The song has ended: appends the notes still open.
    void Finish(std::vector<precise::NoteAsSung>& out);

    // Frames pushed after a frame before it is decided (a note settles that long after its
    // end).
    std::size_t LagFrames() const;

  private:
    struct Frame {
        FrameProbabilities p;
        float midi;
        float tuning;
    };
    const Frame& At(std::size_t t) const { return held_[t - base_]; }
    bool IsPeak(std::size_t t, float threshold, float FrameProbabilities::*field) const;
    void Decide(std::size_t t, std::vector<precise::NoteAsSung>& out);
    void Close(std::size_t end, std::vector<precise::NoteAsSung>& out);
    void Emit(std::size_t first, std::size_t end, std::vector<precise::NoteAsSung>& out);
    float MedianPitch(std::size_t first, std::size_t end);

    DecoderSettings settings_;
    std::vector<Frame> held_;  // frames from base_ on
    std::size_t base_ = 0;
    std::size_t pushed_ = 0;
    std::size_t decided_ = 0;
    bool open_ = false;
    std::size_t first_ = 0;  // of the open note
    std::vector<float> pitches_;
};

// The whole song's notes at once, as a NoteDecoder gives them.
std::vector<precise::NoteAsSung> DecodeNotes(const std::vector<FrameProbabilities>& frames,
                                             const TrackedSong& song,
                                             const DecoderSettings& settings);

}  // namespace voxmelo::learned
