#include "creationrun/creation_controller.h"

#include "bars/round_snap.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "rhythm/tap_recorder.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

// The taps of a round (after entry 0, the capture's start on the tap clock) moved onto the bar
// starts of the singing, stored for the analysis that creates from them: the two read a tap
// 100 ms apart.
TapsForCreation SnappedToSinging(TapsForCreation taps,
                                 const std::vector<transcription::NoteAsSung>& notes,
                                 const CreationSettings& settings, int stepsPerBar,
                                 Analysis analysis) {
    const std::int32_t origin = taps.beats[0];
    std::vector<int> entries;
    std::vector<std::int32_t> inSong;
    for (int i = 1; i < taps.tapCount && i < kBeatEntries; ++i) {
        if (taps.beats[i] != 0) {
            entries.push_back(i);
            inSong.push_back(taps.beats[i] - origin);
        }
    }
    const std::vector<std::int32_t> snapped =
        bars::SnapRound(notes, inSong, settings.clickTiming, stepsPerBar, analysis).taps;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        taps.beats[entries[k]] = snapped[k] + origin;
    }
    return taps;
}

}  // namespace

void CreationController::LoadClickSound() {
    click_ = LoadClickSample(paths_.clickPath);
}

CreationStatus CreationController::Create(const SongOnDisplay& song,
                                          const CreationSettings& settings,
                                          CreationObserver& observer) {
    if (!taps_.RoundComplete()) {
        return {CreationStatus::Outcome::kRoundTooShort, 0, 0, 0, taps_.TapsHeld()};
    }
    return CreateFrom(taps_.ForCreation(), song, settings, observer);
}

CreationStatus CreationController::Thin(const SongOnDisplay& song, const CreationSettings& settings,
                                        CreationObserver& observer) {
    const std::optional<TapsForCreation> thinned = taps_.Thinned();
    if (!thinned) {
        return {CreationStatus::Outcome::kTooFewTapsToThin, 0, 0, 0, taps_.TapsInTable()};
    }
    CreationStatus status = CreateFrom(*thinned, song, settings, observer);
    status.outcome = CreationStatus::Outcome::kThinned;
    status.tapsKept = taps_.TapsInTable();
    return status;
}

CreationStatus CreationController::CreateFrom(const TapsForCreation& taps,
                                              const SongOnDisplay& song,
                                              const CreationSettings& settings,
                                              CreationObserver& observer) {
    const WorkFolderLock lock(paths_);
    // A count.bin with taps out of order or of another song would give music data that its
    // own readers refuse; a round just tapped is the recorder's own.
    if (!taps.capturing) {
        RequireRhythm(taps.beats, LocateSampleData(FileByteSource(song.path)).bytes / 2,
                      kTapCountWithRhythm - 1, paths_.beatPath, song.path);
    }
    // The song is transcribed once, whole, for the snap and for the notes the precise
    // creation places.
    const bool snap = snapTaps_ && taps.capturing;
    std::optional<std::vector<transcription::NoteAsSung>> sung;
    // A classic creation snaps to the precise analysis' notes.
    const bool placesSung = analysis_ != Analysis::kClassic;
    if (snap || placesSung) {
        const FileByteSource file(song.path);
        const SampleData data = LocateSampleData(file);
        sung = transcription::MakeTranscriber(placesSung ? AnalysisName(analysis_) : "precise")
                   ->Transcribe(file, data.offset, data.offset + data.bytes, settings.noiseLevel)
                   .notes;
    }
    const TapsForCreation used =
        snap ? SnappedToSinging(taps, *sung, settings, StepsPerBar(LoadMeterByte(paths_.meterPath)),
                                analysis_)
             : taps;

    CreationRequest request;
    request.paths = paths_;
    request.songPath = song.path;
    request.songDataOffset = song.dataOffset;
    request.beats = used.beats;
    request.capturing = used.capturing;
    request.tapCount = used.tapCount;
    request.click = click_;
    request.settings = settings;
    request.analysis = analysis_;
    if (placesSung) {
        request.sungNotes = std::move(sung);
    }

    last_ = CreateMusicData(request, observer);
    taps_.Created(used, last_->beats);
    return {CreationStatus::Outcome::kCreated, last_->bars, BarsWithNoteText(last_->bars), 0, 0};
}

}  // namespace voxmelo
