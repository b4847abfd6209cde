/*
 * Keeps the dashed bar-line preview in step with the tap round. Refresh asks Wanted whether a snap
 * would apply. If the song, analysis or noise level differ from what was last heard, it clears the
 * lines and has Hear transcribe on the background job. Otherwise it snaps the round's taps to the
 * stored notes and passes the lines to Show. The job's posted result stores heard_ and notes_ and
 * calls Refresh again, so the preview appears without another tap. hearing_ marks a transcription
 * in flight, so that repeated Refresh calls start it only once.
 */
#include "app/snap_preview.h"

#include <cmath>

#include "app/bar_proposal_controller.h"
#include "app/creation_options.h"
#include "app/translation.h"
#include "bars/round_snap.h"
#include "bars/tap_values.h"
#include "musicfiles/meter_file.h"
#include "noteeditor/note_editor_view.h"
#include "res/bar_proposal_texts.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"
#include "workspace/workspace.h"

namespace voxmelo {

namespace {

// Thrown from the transcriber's progress callback when the job is told to stop; Hear catches it
// and drops the transcription silently.
struct HearingStopped {};

}  // namespace

SnapPreview::SnapPreview(Workspace& workspace, const CreationOptions& options, NoteEditorView& view,
                         const BarProposalController& proposal, QObject* parent)
    : QObject(parent), workspace_(workspace), options_(options), view_(view), proposal_(proposal) {}

SnapPreview::~SnapPreview() {
    // Stops the job first, since its task and its posted result both use this object's members.
    job_.Stop();
}

std::optional<SnapPreview::Hearing> SnapPreview::Wanted() const {
    const TapRecorder& taps = workspace_.taps();
    const CreationController& creation = workspace_.creation();
    // No preview unless the creation will snap, the round is complete with taps not yet used, a
    // song is open and no bar proposal is pending.
    if (!creation.WillSnap() || !taps.RoundComplete() || !taps.HoldsUnusedTaps() ||
        !view_.HasSong() || proposal_.Pending()) {
        return std::nullopt;
    }
    // As the creation transcribes: a classic creation snaps to the precise analysis' notes.
    const Analysis analysis = creation.GetAnalysis();
    return Hearing{workspace_.paths().songPath,
                   analysis == Analysis::kClassic ? "precise" : std::string(AnalysisName(analysis)),
                   options_.ForCreation().noiseLevel};
}

void SnapPreview::Refresh() {
    const std::optional<Hearing> wanted = Wanted();
    if (!wanted) {
        Show({});
        return;
    }
    // The notes on hand were heard for something else, or none are yet; the posted result of Hear
    // calls Refresh again once they arrive.
    if (heard_ != wanted) {
        Show({});
        if (hearing_ != wanted) {
            Hear(*wanted);
        }
        return;
    }
    // The round as the creation takes it: the taps after entry 0, the capture's start.
    const TapsForCreation round = workspace_.taps().ForCreation();
    // Tap times relative to entry 0, bounded by both tapCount and kBeatEntries, with entries
    // holding 0 skipped: beats {1000, 1500, 0, 2500} with tapCount 4 give {500, 1500}.
    std::vector<std::int32_t> inSong;
    for (int i = 1; i < round.tapCount && i < kBeatEntries; ++i) {
        if (round.beats[std::size_t(i)] != 0) {
            inSong.push_back(round.beats[std::size_t(i)] - round.beats[0]);
        }
    }
    const int clickTiming = options_.ForCreation().clickTiming;
    const Analysis analysis = workspace_.creation().GetAnalysis();
    bars::SnappedRound snapped;
    // Loading the meter or snapping can throw, so it is tried before any lines change.
    try {
        snapped =
            bars::SnapRound(notes_, inSong, clickTiming,
                            StepsPerBar(LoadMeterByte(workspace_.paths().meterPath)), analysis);
    } catch (const std::exception&) {
        // Without the meter there is no snap to show; the creation says what is missing.
        Show({});
        return;
    }
    std::vector<double> lines;
    for (const std::int32_t tap : snapped.taps) {
        lines.push_back(bars::NotesFromOfTap(tap, clickTiming, analysis));
    }
    // Feedback is emitted only when the lines moved; the lateness is scaled by 1000 and rounded,
    // so 0.0374 reads as 37.
    if (Show(std::move(lines))) {
        emit feedback(Tr(strings::kTapsCameLate).arg(std::lround(snapped.lateness * 1000.0)) + " " +
                      Tr(strings::kSnapPreviewShown));
    }
}

void SnapPreview::Hear(const Hearing& hearing) {
    hearing_ = hearing;
    // The hearing is captured by value, so the task keeps its own copy while hearing_ is reset or
    // replaced.
    job_.Start([this, hearing](BackgroundJob::StopFlag stop) {
        try {
            const FileByteSource file(hearing.path);
            const SampleData data = LocateSampleData(file);
            std::vector<precise::NoteAsSung> notes =
                transcription::MakeTranscriber(hearing.analysis)
                    ->Transcribe(file, data.offset, data.offset + data.bytes, hearing.noiseLevel,
                                 [&](double) {
                                     if (*stop) {
                                         throw HearingStopped{};
                                     }
                                 })
                    .notes;
            // Members change only inside the posted callback, never in the task itself; the stop
            // flag goes along with it.
            BackgroundJob::Post(this, stop, [hearing, notes = std::move(notes)](SnapPreview* self) {
                // Clearing hearing_ and setting heard_ makes the Refresh below take the snap path.
                self->hearing_.reset();
                self->heard_ = hearing;
                self->notes_ = notes;
                self->Refresh();
            });
        } catch (const HearingStopped&) {
        } catch (const std::exception&) {
            // The creation reads the song again and says what is wrong with it.
            BackgroundJob::Post(this, stop, [](SnapPreview* self) { self->hearing_.reset(); });
        }
    });
}

bool SnapPreview::Show(std::vector<double> lines) {
    // Equal lines return false, so Refresh does not repeat its feedback.
    if (lines == lines_) {
        return false;
    }
    lines_ = std::move(lines);
    // While a proposal is pending it owns the view's dashed lines; lines_ is still updated so the
    // next comparison holds.
    if (!proposal_.Pending()) {
        view_.SetProposedBarLines(lines_, std::nullopt);
    }
    return true;
}

}  // namespace voxmelo
