/*
 * Carries out the three creation commands. Each first checks with the tap and note-editing
 * controllers, the singer or the unsaved-work guard, stops playback, and lets the workspace's
 * creation controller create, thin or undo. The outcome becomes feedback text and signals the
 * window reacts to. Two scoped helpers hold the wait cursor, one for the transcription before
 * snapping and one for writing the mix; their destructors restore it when the command returns.
 */
#include "app/creation_commands.h"

#include <QApplication>
#include <QWidget>
#include <functional>

#include "app/creation_options.h"
#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/tap_controller.h"
#include "app/translation.h"
#include "app/unsaved_work.h"
#include "creationrun/creation_controller.h"
#include "creationundo/creation_undo.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "workspace/workspace.h"

namespace voxmelo {

namespace {

// The wait cursor while the mix is written; "Listen ... with rhythm" once it is in place.
class DialogCreationObserver final : public CreationObserver {
  public:
    // Runs after the cursor is restored once the mix is finished; the commands pass a callback
    // that emits mixReady.
    explicit DialogCreationObserver(std::function<void()> mixFinished)
        : mixFinished_(std::move(mixFinished)) {}
    // Restores the cursor if MixStarted came with no MixFinished, so a creation that ends early
    // leaves no wait cursor behind.
    ~DialogCreationObserver() override { RestoreCursor(); }

    void MixStarted() override {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waiting_ = true;
    }
    void MixFinished() override {
        RestoreCursor();
        mixFinished_();
    }

  private:
    // Override cursors stack, so waiting_ pairs the one push with one pop; a second restore would
    // pop a cursor set elsewhere.
    void RestoreCursor() {
        if (waiting_) {
            QApplication::restoreOverrideCursor();
            waiting_ = false;
        }
    }

    std::function<void()> mixFinished_;
    bool waiting_ = false;
};

// The wait cursor for a creation that transcribes the song first, to snap the taps.
class SnapWaitCursor {
  public:
    explicit SnapWaitCursor(bool snapping) : snapping_(snapping) {
        if (snapping_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~SnapWaitCursor() {
        if (snapping_) {
            QApplication::restoreOverrideCursor();
        }
    }
    // Not copyable, so the one cursor pushed in the constructor is popped once.
    SnapWaitCursor(const SnapWaitCursor&) = delete;
    SnapWaitCursor& operator=(const SnapWaitCursor&) = delete;

  private:
    bool snapping_;
};

}  // namespace

CreationCommands::CreationCommands(Workspace& workspace, const CreationOptions& options,
                                   PlaybackController& playback, TapController& tapping,
                                   NoteEditorController& noteEditing, UnsavedWork& unsaved,
                                   QWidget& window)
    : QObject(&window),
      workspace_(workspace),
      options_(options),
      playback_(playback),
      tapping_(tapping),
      noteEditing_(noteEditing),
      unsaved_(unsaved),
      window_(window) {}

void CreationCommands::OnCreateMusic() {
    // Refused before anything is asked or stopped: the singer may tap on.
    if (!tapping_.RoundMayBeCreated() || !noteEditing_.MayReplaceEdits()) {
        return;
    }
    playback_.Stop();
    CreationController& creation = workspace_.creation();
    // Declared before the observer, so it lasts the whole Create call and is restored after the
    // observer's own cleanup.
    const SnapWaitCursor waiting(creation.WillSnap());
    DialogCreationObserver observer([this] { emit mixReady(); });
    const SongOnDisplay song{workspace_.paths().songPath, workspace_.DataOffset()};
    ShowCreationStatus(creation.Create(song, options_.ForCreation(), observer));
}

void CreationCommands::OnDeleteRhythm() {
    // A thinning refused for too few taps asks nothing and leaves the playback alone.
    const bool thins = workspace_.taps().Thinned().has_value();
    if (thins) {
        if (!noteEditing_.MayReplaceEdits()) {
            return;
        }
        if (!AskYesNo(&window_, Tr(strings::kThinQuestion), Tr(strings::kThinCaption))) {
            return;
        }
        playback_.Stop();
    }
    CreationController& creation = workspace_.creation();
    // The snapping cursor is shown only when snapping is on and the taps will be thinned.
    const SnapWaitCursor waiting(creation.WillSnap() && thins);
    DialogCreationObserver observer([this] { emit mixReady(); });
    const SongOnDisplay song{workspace_.paths().songPath, workspace_.DataOffset()};
    ShowCreationStatus(creation.Thin(song, options_.ForCreation(), observer));
}

void CreationCommands::OnUndoCreation() {
    if (!unsaved_.MayDrop(&window_, Tr(strings::kUndoAction))) {
        return;
    }
    playback_.Stop();
    UndoLastCreation(workspace_.paths());
    emit rhythmReplaced();
    emit feedback(Tr(strings::kCreationUndone));
}

void CreationCommands::ShowCreationStatus(const CreationStatus& status) {
    // If fewer bars have notes than were written, both counts are named and the last-bar note is
    // added: 11 with notes of 12 gives the "of tapped" text with 11 and 12; 12 of 12 gives the
    // plain text with 12.
    const QString written =
        status.barsWithNotes < status.bars
            ? Tr(strings::kBarsOfTappedWritten).arg(status.barsWithNotes).arg(status.bars) +
                  Tr(strings::kLastBarWithoutNotes)
            : Tr(strings::kBarsWritten).arg(status.bars);
    switch (status.outcome) {
        case CreationStatus::Outcome::kCreated:
            emit tapsChanged();
            noteEditing_.Load();
            emit feedback(written);
            break;
        case CreationStatus::Outcome::kThinned:
            emit tapsChanged();
            noteEditing_.Load();
            emit feedback(Tr(strings::kTapsRemain).arg(status.tapsKept) + "; " + written);
            break;
        case CreationStatus::Outcome::kRoundTooShort:
            // No feedback text here; RoundMayBeCreated is asked again and its answer dropped,
            // leaving the reply to the tap controller.
            tapping_.RoundMayBeCreated();
            break;
        case CreationStatus::Outcome::kTooFewTapsToThin:
            emit feedback(Tr(strings::kThinningNeedsEight).arg(status.tapsBefore));
            break;
    }
}

}  // namespace voxmelo
