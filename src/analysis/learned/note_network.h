#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

#include "analysis/learned/note_model.h"

namespace voxmelo::learned {

// How likely a frame is to be sung, to hold a note's onset and to be the first frame after a
// note's end.
struct FrameProbabilities {
    float voiced = 0.0f;
    float onset = 0.0f;
    float offset = 0.0f;
};

// The model's logits for one input (the normalised features of the context frames, oldest
// first), by the layers in order with ReLU between them.
std::vector<float> ForwardPass(const NoteModel& model, std::span<const float> input);

// Runs the model over frames fed one at a time: the probabilities of a frame come out once the
// model's look-ahead has been fed, or at Finish. Frames before the first and after the last
// are zero once normalised (the mean frame).
class NoteNetwork {
  public:
    explicit NoteNetwork(const NoteModel& model);

    // features: one frame's raw features. Appends the frames that became ready to out.
    void Push(std::span<const float> features, std::vector<FrameProbabilities>& out);
    // Appends the frames still waiting for their look-ahead.
    void Finish(std::vector<FrameProbabilities>& out);

  private:
    void Emit(std::vector<FrameProbabilities>& out);

    const NoteModel& model_;
    std::deque<std::vector<float>> window_;
    std::vector<float> input_;
    std::size_t pending_ = 0;  // frames fed whose probabilities are still to come
};

}  // namespace voxmelo::learned
