/*
 * Runs the learned transcription: one frame's features at a time go into a NoteNetwork, its
 * probabilities are decoded into notes against the tracked pitch, and the shipped model file is
 * found by trying fixed folders relative to the program.
 */
#include "analysis/learned/learned_analysis.h"

#include "analysis/learned/frame_features.h"
#include "analysis/learned/note_decoder.h"
#include "analysis/learned/note_network.h"
#include "workfiles/file_error.h"

namespace voxmelo::learned {

namespace {

// Tried in this order, relative to the program folder; the first that holds a regular file of the
// model's name wins.
constexpr const char* kModelPlaces[] = {".", "../share/voxmelo", "../../share/voxmelo"};

}  // namespace

LearnedTranscription TranscribeSong(const ByteSource& song, std::uint64_t firstByte,
                                    std::uint64_t endByte, int noiseLevel, const NoteModel& model,
                                    const std::function<void(double)>& progress) {
    NoteNetwork network(model);
    std::vector<FrameProbabilities> probabilities;
    LearnedTranscription out;
    out.tracked = ExtractFrameFeatures(
        song, firstByte, endByte, noiseLevel,
        [&](std::size_t, std::span<const float> features) {
            network.Push(features, probabilities);
        },
        progress);
    // Flushes the frames still waiting for look-ahead, so each frame fed has its probabilities
    // before decoding.
    network.Finish(probabilities);
    out.notes = DecodeNotes(probabilities, out.tracked, model.decoder);
    return out;
}

NoteModel LoadShippedNoteModel(const std::filesystem::path& programFolder) {
    std::string looked;
    for (const char* place : kModelPlaces) {
        const std::filesystem::path path = programFolder / place / kNoteModelFileName;
        std::error_code error;
        // The error_code form does not throw: a path that cannot be checked counts as absent, and
        // the search goes on.
        if (std::filesystem::is_regular_file(path, error)) {
            return LoadNoteModel(path.lexically_normal().string(), kFrameFeatures);
        }
        looked += (looked.empty() ? "" : ", ") + path.lexically_normal().parent_path().string();
    }
    throw FileError(kNoteModelFileName, "the note model is missing (looked in " + looked + ")");
}

}  // namespace voxmelo::learned
