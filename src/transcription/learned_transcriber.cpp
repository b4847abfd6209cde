// The learned analysis behind the seam: the precise pitch track with notes from the note model
// shipped beside the programs; live, over the live precise analysis (live_learned).
#include <filesystem>
#include <memory>

#include "analysis/learned/learned_analysis.h"
#include "analysis/precise/pitch_candidates.h"
#include "transcription/live_learned.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"

namespace voxmelo::transcription {

namespace {

Transcription AsTranscription(const learned::LearnedTranscription& found) {
    Transcription out;
    const precise::PitchTrack& track = found.tracked.track;
    out.frames.reserve(track.midi.size());
    for (std::size_t t = 0; t < track.midi.size(); ++t) {
        out.frames.push_back({double(t) * precise::kFrameSeconds, track.midi[t], track.voicing[t],
                              found.tracked.tuning.At(t)});
    }
    out.notes = found.notes;
    return out;
}

class LearnedTranscriber final : public Transcriber {
  public:
    explicit LearnedTranscriber(learned::NoteModel model)
        : model_(std::make_shared<const learned::NoteModel>(std::move(model))) {}

    std::string_view Name() const override { return "learned"; }

    Transcription Transcribe(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const Progress& progress) const override {
        return AsTranscription(
            learned::TranscribeSong(song, firstByte, endByte, noiseLevel, *model_, progress));
    }

    std::unique_ptr<LiveTranscription> StartLive(int noiseLevel) const override {
        return std::make_unique<LiveLearned>(model_, noiseLevel);
    }

  private:
    std::shared_ptr<const learned::NoteModel> model_;
};

}  // namespace

// Throws FileError when the shipped model is missing or damaged.
std::unique_ptr<Transcriber> MakeLearnedTranscriber() {
    return std::make_unique<LearnedTranscriber>(learned::LoadShippedNoteModel(
        std::filesystem::read_symlink("/proc/self/exe").parent_path()));
}

}  // namespace voxmelo::transcription
