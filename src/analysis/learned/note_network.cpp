/*
 * Runs the note model. ForwardPass evaluates the dense layers for one flattened context window.
 * NoteNetwork keeps a sliding window of normalised frames, primed with framesBefore zero frames.
 * Once the window holds ContextFrames frames, each Push computes the probabilities of the frame
 * framesAfter back, and Finish pads zero frames to flush the rest. model_ is held by reference, so
 * the model must outlive the network.
 */
#include "analysis/learned/note_network.h"

#include <algorithm>
#include <cmath>

namespace voxmelo::learned {

namespace {

float Sigmoid(float logit) {
    return 1.0f / (1.0f + std::exp(-logit));
}

}  // namespace

std::vector<float> ForwardPass(const NoteModel& model, std::span<const float> input) {
    std::vector<float> in(input.begin(), input.end());
    std::vector<float> out;
    for (std::size_t l = 0; l < model.layers.size(); ++l) {
        const DenseLayer& layer = model.layers[l];
        out.assign(layer.bias.begin(), layer.bias.end());
        // Input-major weights: each output adds its inputs in order, and the inner loop runs
        // over contiguous outputs.
        for (std::size_t i = 0; i < layer.inputs; ++i) {
            const float x = in[i];
            // Zero inputs, common after ReLU and in padding frames, add nothing because the
            // weights are finite, so they are skipped.
            if (x == 0.0f) {
                continue;
            }
            const float* w = layer.weights.data() + i * layer.outputs;
            for (std::size_t o = 0; o < layer.outputs; ++o) {
                out[o] += x * w[o];
            }
        }
        // The last layer stays linear: its outputs are the logits the sigmoids turn into
        // probabilities.
        if (l + 1 < model.layers.size()) {
            for (float& v : out) {
                v = std::max(v, 0.0f);
            }
        }
        // After the swap, in holds this layer's outputs for the next layer, and after the last
        // layer it holds the logits.
        in.swap(out);
    }
    return in;
}

NoteNetwork::NoteNetwork(const NoteModel& model)
    : model_(model), input_(std::size_t(model.features) * std::size_t(model.ContextFrames())) {
    for (int i = 0; i < model.framesBefore; ++i) {
        window_.emplace_back(std::size_t(model.features), 0.0f);
    }
}

void NoteNetwork::Push(std::span<const float> features, std::vector<FrameProbabilities>& out) {
    std::vector<float> frame(std::size_t(model_.features));
    for (std::size_t f = 0; f < frame.size(); ++f) {
        frame[f] = (features[f] - model_.mean[f]) * model_.scale[f];
    }
    window_.push_back(std::move(frame));
    ++pending_;
    // With framesBefore 2 and framesAfter 1 the window starts with 2 zero frames; the second push
    // fills its 4 slots and emits frame 0.
    if (window_.size() == std::size_t(model_.ContextFrames())) {
        Emit(out);
    }
}

void NoteNetwork::Finish(std::vector<FrameProbabilities>& out) {
    while (pending_ > 0) {
        window_.emplace_back(std::size_t(model_.features), 0.0f);
        if (window_.size() == std::size_t(model_.ContextFrames())) {
            Emit(out);
        }
    }
}

void NoteNetwork::Emit(std::vector<FrameProbabilities>& out) {
    // Copies the window oldest first into the flat input, so feature f of context slot c lands at
    // c * features + f.
    auto at = input_.begin();
    for (const std::vector<float>& frame : window_) {
        at = std::copy(frame.begin(), frame.end(), at);
    }
    const std::vector<float> logits = ForwardPass(model_, input_);
    out.push_back({Sigmoid(logits[0]), Sigmoid(logits[1]), Sigmoid(logits[2])});
    window_.pop_front();
    --pending_;
}

}  // namespace voxmelo::learned
