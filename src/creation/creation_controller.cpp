/*
 * Turns the controller's taps into music data. Create uses the current round once it is complete,
 * Thin uses a thinned copy of the taps, and both pass these to CreateFrom. CreateFrom fills a
 * CreationRequest from the work paths, the song, the click sample and the analysis, and creates
 * under the work folder's lock. LoadClickSound fills click_, which each later request takes.
 */
#include "creation/creation_controller.h"

#include "rhythm/tap_recorder.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

void CreationController::LoadClickSound() {
    click_ = LoadClickSample(paths_.clickPath);
}

CreationStatus CreationController::Create(const SongOnDisplay& song,
                                          const CreationSettings& settings,
                                          CreationObserver& observer) {
    // An unfinished round creates nothing, and the status carries how many taps are held.
    if (!taps_.RoundComplete()) {
        return {CreationStatus::Outcome::kRoundTooShort, 0, 0, taps_.TapsHeld()};
    }
    return CreateFrom(taps_.ForCreation(), song, settings, observer);
}

CreationStatus CreationController::Thin(const SongOnDisplay& song, const CreationSettings& settings,
                                        CreationObserver& observer) {
    const std::optional<TapsForCreation> thinned = taps_.Thinned();
    if (!thinned) {
        return {CreationStatus::Outcome::kTooFewTapsToThin, 0, 0, taps_.TapsInTable()};
    }
    CreationStatus status = CreateFrom(*thinned, song, settings, observer);
    // A thinning reports kThinned, and tapsKept is read after Created has updated the taps.
    status.outcome = CreationStatus::Outcome::kThinned;
    status.tapsKept = taps_.TapsInTable();
    return status;
}

CreationStatus CreationController::CreateFrom(const TapsForCreation& taps,
                                              const SongOnDisplay& song,
                                              const CreationSettings& settings,
                                              CreationObserver& observer) {
    CreationRequest request;
    request.paths = paths_;
    request.songPath = song.path;
    request.songDataOffset = song.dataOffset;
    request.beats = taps.beats;
    request.capturing = taps.capturing;
    request.tapCount = taps.tapCount;
    request.click = click_;
    request.settings = settings;
    request.analysis = analysis_;

    // The lock is held until return, so CreateMusicData and the taps' update both run under it.
    const WorkFolderLock lock(paths_);
    last_ = CreateMusicData(request, observer);
    taps_.Created(taps, last_->beats);
    return {CreationStatus::Outcome::kCreated, last_->bars, 0, 0};
}

}  // namespace voxmelo
