#include <QApplication>

#include "app/voice_edit_dlg.h"
#include "musicdata/create_music.h"
#include "res/control_ids.h"
#include "rhythm/beat_tapping.h"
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
    m_bDirectOctave = m_nOctaveMode != 0 ? 1 : 0;
    m_nWindowSamples = m_nSamplingTime != 0 ? 4410 : 2205;

    WorkPaths paths;
    paths.outDir = m_strOutDir;
    paths.inDir = m_strInDir;
    paths.songPath = m_strSongPath;
    paths.beatPath = m_strBeatPath;
    paths.notesPath = m_strNotesPath;
    paths.octavePath = m_strOctavePath;
    paths.clickPath = m_strClickPath;
    paths.mixPath = m_strMixPath;
    paths.settingsPath = m_strSettingsPath;
    paths.meterPath = m_strMeterPath;

    CreationRequest request;
    request.paths = &paths;
    request.songPath = m_strPlayFile;
    request.songDataOffset = static_cast<std::uint32_t>(m_nSongDataOffset);
    request.beats = &m_anBeatTimes;
    request.capturing = m_bCapturing == 1;
    request.tapCount = m_nTapCount;
    request.click = &m_abClickSample;
    request.settings = {m_nOctaveMode, m_nSamplingTime, m_nClickTiming, m_nNoiseLevel};

    DialogCreationObserver observer([this] { EnableItem(ids::IDC_LISTEN_RHYTHM, true); });
    const std::int32_t entry0Before = m_anBeatTimes[0];
    try {
        CreateMusicData(request, observer);
    } catch (...) {
        NoteRebase(tapFields(), entry0Before);
        throw;
    }
    NoteRebase(tapFields(), entry0Before);
}

}  // namespace voxmelo
