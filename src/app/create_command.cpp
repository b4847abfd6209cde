#include <QApplication>

#include "app/voice_edit_dlg.h"
#include "musicdata/create_music.h"
#include "res/control_ids.h"
#include "rhythm/beat_tapping.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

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

}  // namespace

void CVoiceEditDlg::OnCreateMusic() {
    OnStop();

    CreationRequest request;
    request.paths = m_paths;
    request.songPath = m_songView->songPath();
    request.songDataOffset = m_songView->dataOffset();
    request.beats = m_taps.m_anBeatTimes;
    request.capturing = m_taps.capturing;
    request.tapCount = m_taps.tapCount;
    request.click = m_abClickSample;
    request.settings = m_options.ForCreation();
    request.analysis = m_analysis;

    const WorkFolderLock lock(m_paths);
    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    const std::int32_t entry0Before = m_taps.m_anBeatTimes[0];
    m_lastCreation = CreateMusicData(request, observer);
    m_taps.m_anBeatTimes = m_lastCreation->beats;
    NoteRebase(m_taps, entry0Before);
    ShowCreationResult();
}

}  // namespace voxmelo
