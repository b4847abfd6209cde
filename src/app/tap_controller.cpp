#include "app/tap_controller.h"

#include <QWidget>

#include "app/creation_options.h"
#include "app/message_boxes.h"
#include "app/playback_controller.h"
#include "app/translation.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "workspace/workspace.h"

namespace voxmelo {

TapController::TapController(Workspace& workspace, const CreationOptions& options,
                             PlaybackController& playback, QWidget& window)
    : QObject(&window),
      workspace_(workspace),
      options_(options),
      playback_(playback),
      window_(window) {}

bool TapController::TakingTaps() const {
    return workspace_.taps().Armed() && playback_.Listening() && playback_.Sounding();
}

void TapController::Tap() {
    if (!TakingTaps()) {
        return;
    }
    // The recorder corrects the tap by the delay the device plays with: read what it played.
    playback_.Follow();
    const TapResult result = workspace_.taps().Tap();
    if (result == TapResult::kIgnored) {
        return;
    }
    emit tapsChanged();
    // The line describes the taps as they are now, not the last one taken back.
    emit feedback(Tr(strings::kTapHint));
    if (result == TapResult::kRhythmEntered) {
        emit rhythmEntered(true);
    }
}

void TapController::TakeBack() {
    const TakeBackResult result = workspace_.taps().TakeBack();
    if (result == TakeBackResult::kNothingHeld) {
        return;
    }
    emit tapsChanged();
    emit feedback(Tr(strings::kTapRemoved).arg(workspace_.taps().TapsHeld()));
    if (result == TakeBackResult::kRhythmLeft) {
        emit rhythmEntered(false);
    }
}

void TapController::TapTheBars() {
    // A round under way goes on: pressing T again must not drop its taps.
    if (TakingTaps()) {
        return;
    }
    // As "Listen to the song": only a song on display is tapped.
    if (!workspace_.Displayed()) {
        emit feedback(Tr(strings::kTapNeedsShownSong));
        return;
    }
    if (!AskToDiscardTaps()) {
        return;
    }
    playback_.Stop();
    const StartOutcome outcome = playback_.Start(workspace_.paths().songPath);
    if (outcome == StartOutcome::kRefused) {
        return;
    }
    Arm(true);
    if (outcome == StartOutcome::kStarted) {
        playback_.ListenForTaps();
    }
}

void TapController::Arm(bool overStoredRhythm) {
    if (!options_.needRhythm && !overStoredRhythm) {
        return;
    }
    workspace_.taps().StartCapture();
    // A first round replaces taps that no music data was made from yet; a new round over a
    // stored rhythm leaves its music data (the lane, "Listen ... with notes") in use until a
    // creation uses the new taps.
    if (!overStoredRhythm) {
        emit musicSetAside();
    }
    emit tapsChanged();
    emit feedback(Tr(strings::kTapHint));
}

bool TapController::RoundMayBeCreated() {
    if (workspace_.taps().RoundComplete()) {
        return true;
    }
    emit feedback(Tr(strings::kRoundNeedsFourTaps)
                      .arg(kTapCountWithRhythm - 1)
                      .arg(workspace_.taps().TapsHeld()));
    return false;
}

bool TapController::MayDiscardTaps() {
    return playback_.IsPlaying() || AskToDiscardTaps();
}

bool TapController::AskToDiscardTaps() {
    if (!workspace_.taps().HoldsUnusedTaps()) {
        return true;
    }
    return AskYesNo(&window_,
                    Tr(strings::kDiscardTapsQuestion).arg(workspace_.taps().TapsInTable()),
                    Tr(strings::kDiscardTapsCaption));
}

}  // namespace voxmelo
