#include <QApplication>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/tap_controller.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "creation/creation_controller.h"
#include "creationundo/creation_undo.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "res/workbench_texts.h"

// "Create a music data", "Delete rhythm" and File > Undo the creation: the workspace's creation
// controller does the work; the dialog shows the wait cursor and what the creation came to.
namespace voxmelo {

namespace {

// The wait cursor while the mix is written; "Listen ... with rhythm" once it is in place.
class DialogCreationObserver final : public CreationObserver {
  public:
    explicit DialogCreationObserver(std::function<void()> mixFinished)
        : mixFinished_(std::move(mixFinished)) {}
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
    SnapWaitCursor(const SnapWaitCursor&) = delete;
    SnapWaitCursor& operator=(const SnapWaitCursor&) = delete;

  private:
    bool snapping_;
};

}  // namespace

void CVoiceEditDlg::OnCreateMusic() {
    // Refused before anything is asked or stopped: the singer may tap on.
    if (!m_tapping->RoundMayBeCreated() || !m_noteEditing->MayReplaceEdits()) {
        return;
    }
    OnStop();
    CreationController& creation = m_workspace.creation();
    const SnapWaitCursor waiting(creation.WillSnap());
    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    const SongOnDisplay song{m_workspace.paths().songPath, m_workspace.DataOffset()};
    ShowCreationStatus(creation.Create(song, m_options.ForCreation(), observer));
}

void CVoiceEditDlg::OnDeleteRhythm() {
    // A thinning refused for too few taps asks nothing and leaves the playback alone.
    const bool thins = m_workspace.taps().Thinned().has_value();
    if (thins) {
        if (!m_noteEditing->MayReplaceEdits()) {
            return;
        }
        if (!AskYesNo(this, Tr(strings::kThinQuestion), Tr(strings::kThinCaption))) {
            return;
        }
        OnStop();
    }
    CreationController& creation = m_workspace.creation();
    const SnapWaitCursor waiting(creation.WillSnap() && thins);
    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    const SongOnDisplay song{m_workspace.paths().songPath, m_workspace.DataOffset()};
    ShowCreationStatus(creation.Thin(song, m_options.ForCreation(), observer));
}

void CVoiceEditDlg::OnUndoCreation() {
    if (!m_unsavedWork.MayDrop(this, Tr(strings::kUndoAction))) {
        return;
    }
    OnStop();
    UndoLastCreation(m_workspace.paths());
    LoadRhythm();
    ShowFeedback(Tr(strings::kCreationUndone));
}

void CVoiceEditDlg::ShowCreationStatus(const CreationStatus& status) {
    const QString written =
        status.barsWithNotes < status.bars
            ? Tr(strings::kBarsOfTappedWritten).arg(status.barsWithNotes).arg(status.bars) +
                  Tr(strings::kLastBarWithoutNotes)
            : Tr(strings::kBarsWritten).arg(status.bars);
    switch (status.outcome) {
        case CreationStatus::Outcome::kCreated:
            ShowTaps();
            m_noteEditing->Load();
            ShowFeedback(written);
            break;
        case CreationStatus::Outcome::kThinned:
            ShowTaps();
            m_noteEditing->Load();
            ShowFeedback(Tr(strings::kTapsRemain).arg(status.tapsKept) + "; " + written);
            break;
        case CreationStatus::Outcome::kRoundTooShort:
            m_tapping->RoundMayBeCreated();
            break;
        case CreationStatus::Outcome::kTooFewTapsToThin:
            ShowFeedback(Tr(strings::kThinningNeedsEight).arg(status.tapsBefore));
            break;
    }
}

}  // namespace voxmelo
