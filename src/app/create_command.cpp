#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "creation/creation_controller.h"
#include "creationundo/creation_undo.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "res/workbench_texts.h"

// "Create a music data" and "Delete rhythm": the creation controller does the work; the dialog
// shows the wait cursor and what the creation came to.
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

SongOnDisplay CVoiceEditDlg::ShownSong() const {
    return {m_songView->songPath(), m_songView->dataOffset()};
}

void CVoiceEditDlg::OnCreateMusic() {
    // Refused before anything is asked or stopped: the singer may tap on.
    if (!RoundMayBeCreated() || !MayReplaceNoteEdits()) {
        return;
    }
    OnStop();
    const SnapWaitCursor waiting(m_creation.WillSnap());
    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    ShowCreationStatus(m_creation.Create(ShownSong(), m_options.ForCreation(), observer));
}

void CVoiceEditDlg::OnDeleteRhythm() {
    // A thinning refused for too few taps asks nothing and leaves the playback alone.
    if (m_taps.Thinned()) {
        if (!MayReplaceNoteEdits()) {
            return;
        }
        if (!AskYesNo(this, Tr(strings::kThinQuestion), Tr(strings::kThinCaption))) {
            return;
        }
        OnStop();
    }
    const SnapWaitCursor waiting(m_creation.WillSnap() && m_taps.Thinned());
    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    ShowCreationStatus(m_creation.Thin(ShownSong(), m_options.ForCreation(), observer));
}

void CVoiceEditDlg::OnUndoCreation() {
    if (!m_unsavedWork.MayDrop(this, Tr(strings::kUndoAction))) {
        return;
    }
    OnStop();
    UndoLastCreation(m_paths);
    LoadRhythm();
    ShowFeedback(Tr(strings::kCreationUndone));
}

void CVoiceEditDlg::LoadRhythm() {
    const BeatTable beats = LoadBeatTable(m_paths.beatPath);
    m_taps.Load(beats);
    const bool noRhythm = beats[4] == 0;
    m_options.needRhythm = noRhythm;
    m_bNoRhythmAtStart = noRhythm;
    m_shown.status = Tr(noRhythm ? strings::kNoRhythm : strings::kHasRhythm).toStdString();
    UpdateData(false);
    // As a display finds them: the buttons that need a shown song and a rhythm.
    const bool shown = m_readBackTimer->isActive();
    EnableItem(ids::IDC_CREATE_MUSIC, shown && !noRhythm);
    EnableItem(ids::IDC_DELETE_RHYTHM, shown && !noRhythm);
    EnableItem(ids::IDC_LISTEN_RHYTHM, std::filesystem::exists(m_paths.mixPath));
    ShowTaps();
    LoadLaneMusic();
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
            LoadLaneMusic();
            ShowFeedback(written);
            break;
        case CreationStatus::Outcome::kThinned:
            ShowTaps();
            LoadLaneMusic();
            ShowFeedback(Tr(strings::kTapsRemain).arg(status.tapsKept) + "; " + written);
            break;
        case CreationStatus::Outcome::kRoundTooShort:
            RoundMayBeCreated();
            break;
        case CreationStatus::Outcome::kTooFewTapsToThin:
            ShowFeedback(Tr(strings::kThinningNeedsEight).arg(status.tapsBefore));
            break;
    }
}

}  // namespace voxmelo
