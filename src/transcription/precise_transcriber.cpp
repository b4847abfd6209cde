// The precise analysis behind the seam: the whole song at once as always, and live block by
// block (live_precise.h).
#include "analysis/precise/pitch_candidates.h"
#include "transcription/live_precise.h"
#include "transcription/transcriber.h"

namespace voxmelo::transcription {

namespace {

class PreciseTranscriber final : public Transcriber {
  public:
    std::string_view Name() const override { return "precise"; }

    // Runs the whole-song analysis once and turns its pitch track into frames: frame t sits at t
    // times kFrameSeconds and carries the track's midi and voicing at t with the tuning estimated
    // for t. The notes are taken over as the analysis gives them. The progress callback is handed
    // straight to AnalyseSong.
    Transcription Transcribe(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const Progress& progress) const override {
        const precise::SongAnalysis analysis =
            precise::AnalyseSong(song, firstByte, endByte, noiseLevel, progress);
        Transcription out;
        const precise::PitchTrack& track = analysis.track;
        out.frames.reserve(track.midi.size());
        // One frame per entry of track.midi; track.voicing is read at the same index, so it must
        // be at least as long.
        for (std::size_t t = 0; t < track.midi.size(); ++t) {
            out.frames.push_back({double(t) * precise::kFrameSeconds, track.midi[t],
                                  track.voicing[t], analysis.tuning.At(t)});
        }
        out.notes = analysis.notes;
        return out;
    }

    // Each call makes a fresh LivePrecise with its own stream state, started with the given noise
    // level.
    std::unique_ptr<LiveTranscription> StartLive(int noiseLevel) const override {
        return std::make_unique<LivePrecise>(noiseLevel);
    }
};

}  // namespace

std::unique_ptr<Transcriber> MakePreciseTranscriber() {
    return std::make_unique<PreciseTranscriber>();
}

}  // namespace voxmelo::transcription
