#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace voxmelo::learned {

// One fully connected layer: out = bias + weights^T in, weights stored input-major
// (weights[i * outputs + o]), so that each output sums its inputs in order.
struct DenseLayer {
    std::size_t inputs = 0;
    std::size_t outputs = 0;
    std::vector<float> weights;
    std::vector<float> bias;
};

// How the decoder turns frame probabilities into notes.
struct DecoderSettings {
    float onsetThreshold = 0.5f;   // an onset peak at least this likely starts a note
    float offsetThreshold = 0.5f;  // an offset peak at least this likely ends one
    float voicedThreshold = 0.5f;  // frames less likely to be sung than this end a note
    int peakRadius = 3;            // frames either side an onset peak stands above
    int shortestFrames = 5;        // shorter notes are dropped
    // Semitones added to the tracker's pitch: where the annotators hear a note's pitch, against
    // the tracker's median over it.
    float pitchOffset = 0.0f;
};

// The learned note model: per-frame features, normalised, taken over a context of frames
// before and after, through dense layers with ReLU between them, to three logits per frame
// (sung, onset, offset).
struct NoteModel {
    int features = 0;
    int framesBefore = 0;
    int framesAfter = 0;
    std::vector<float> mean;   // per feature
    std::vector<float> scale;  // per feature: normalised = (raw - mean) * scale
    std::vector<DenseLayer> layers;
    DecoderSettings decoder;
    int ContextFrames() const { return framesBefore + 1 + framesAfter; }
};

inline constexpr int kModelOutputs = 3;
inline constexpr const char* kNoteModelFileName = "voxmelo-notes.model";

// The model in a file's bytes: a text header (magic and version, shapes, decoder settings,
// the payload's size and FNV-1a 64 checksum, "end") followed by the little-endian float32
// payload (mean, scale, then each layer's weights and bias). Throws FileError naming `name`
// and what is wrong.
NoteModel ParseNoteModel(std::span<const std::uint8_t> bytes, const std::string& name,
                         int expectedFeatures);

// Reads and checks the model file at path (FileError when missing or damaged).
NoteModel LoadNoteModel(const std::string& path, int expectedFeatures);

// The FNV-1a 64 checksum the header states for the payload.
std::uint64_t PayloadChecksum(std::span<const std::uint8_t> bytes);

}  // namespace voxmelo::learned
