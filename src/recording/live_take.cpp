/*
 * Wraps a live transcription for one take. Feed converts each float block to 16-bit samples,
 * passes it on, counts the frames fed and places the notes again. TakeDecidedPitch returns each
 * decided frame only once by moving a cursor, while ProvisionalPitch rebuilds the uncertain tail
 * on every call. Notes are placed on steps only once SetBars has given bar starts and the
 * transcription's note count has changed. A changed result raises a flag, which TakeNotesChanged
 * reads and clears. StartPreview chooses which analysis runs live.
 */
#include "recording/live_take.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

namespace voxmelo::recording {

namespace {

// The analysis has decided where something is sung: its voicing is each frame's own evidence.
PitchPoint PointOf(const transcription::PitchFrame& frame) {
    // Subtracting the tuning moves the pitch onto the meant semitone rows. Unvoiced frames become
    // 0, the "nothing sung" value.
    return {frame.seconds,
            frame.midi != transcription::kUnvoiced ? double(frame.midi - frame.tuning) : 0.0};
}

}  // namespace

LiveTake::LiveTake(std::unique_ptr<transcription::LiveTranscription> live, int stepsPerBar)
    : live_(std::move(live)), stepsPerBar_(stepsPerBar) {}

void LiveTake::SetBars(std::vector<double> barStarts) {
    barStarts_ = std::move(barStarts);
    // Zeroing the count makes PlaceNotes place the notes again on the new bars, even when no new
    // note has arrived.
    notesPlaced_ = 0;
    PlaceNotes();
}

void LiveTake::Feed(std::span<const float> samples) {
    samples_.resize(samples.size());
    std::transform(samples.begin(), samples.end(), samples_.begin(), [](float sample) {
        // The upper clamp makes 1.0 map to 32767 rather than 32768, which would not fit in
        // int16_t. The value -1.0 maps to -32768.
        return std::int16_t(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768) * 32768));
    });
    live_->Feed(samples_);
    fed_ += std::int64_t(samples.size());
    PlaceNotes();
}

void LiveTake::Finish() {
    live_->Finish();
    PlaceNotes();
}

std::vector<PitchPoint> LiveTake::TakeDecidedPitch() {
    const auto& frames = live_->Frames();
    std::vector<PitchPoint> points;
    // The frames before framesTaken_ were handed out earlier. Only the rest is converted, and the
    // cursor ends at frames.size().
    points.reserve(frames.size() - framesTaken_);
    for (; framesTaken_ < frames.size(); ++framesTaken_) {
        points.push_back(PointOf(frames[framesTaken_]));
    }
    return points;
}

std::vector<PitchPoint> LiveTake::ProvisionalPitch() const {
    std::vector<PitchPoint> points;
    for (const transcription::PitchFrame& frame : live_->Provisional()) {
        points.push_back(PointOf(frame));
    }
    return points;
}

bool LiveTake::TakeNotesChanged() {
    // Returns the flag and clears it, so each change is reported once.
    return std::exchange(notesChanged_, false);
}

double LiveTake::FedSeconds() const {
    return double(fed_) / kSongRate;
}

void LiveTake::PlaceNotes() {
    // Notes are only ever added, so a new count is a new note.
    const auto& notes = live_->Notes();
    // Without bars there is nothing to place on. An unchanged count means no new note, so the
    // costly placement is skipped.
    if (barStarts_.empty() || notes.size() == notesPlaced_) {
        return;
    }
    notesPlaced_ = notes.size();
    std::vector<StepNote> placed =
        StepNotesOf(NotesOnTakeSteps(notes, barStarts_, stepsPerBar_), stepsPerBar_);
    // Placement can return the same runs after a new note, for example when that note falls in a
    // bar that is dropped. The flag is raised only on a real change.
    if (placed != notes_) {
        notes_ = std::move(placed);
        notesChanged_ = true;
    }
}

std::unique_ptr<transcription::LiveTranscription> StartPreview(std::string_view preferred,
                                                               int noiseLevel) {
    std::unique_ptr<transcription::LiveTranscription> soonest;
    double soonestLatency = std::numeric_limits<double>::infinity();
    for (const std::string& name : transcription::AnalysisNames()) {
        std::unique_ptr<transcription::LiveTranscription> live;
        try {
            // Analyses are tried in the order AnalysisNames gives them. The preferred one is
            // returned at once only if its latency is finite.
            live = transcription::MakeTranscriber(name)->StartLive(noiseLevel);
        } catch (const FileError&) {
            // An analysis whose files are missing previews nothing.
            continue;
        }
        const double latency = live->NoteLatencySeconds();
        if (name == preferred && std::isfinite(latency)) {
            return live;
        }
        // A strict comparison against an initial infinity means an analysis with infinite latency
        // is never chosen. If no analysis qualifies or can start, the result is null.
        if (latency < soonestLatency) {
            soonestLatency = latency;
            soonest = std::move(live);
        }
    }
    return soonest;
}

}  // namespace voxmelo::recording
