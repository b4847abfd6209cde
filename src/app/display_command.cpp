#include "app/dialog_kit/dialog_controls.h"
#include "app/message_boxes.h"
#include "app/voice_edit_dlg.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "songview/song_check.h"
#include "workfiles/byte_source.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

using namespace ids;

namespace {

constexpr int kReadBackMs = 100;

}  // namespace

void CVoiceEditDlg::OnDisplayWave() {
    OnStop();
    m_songView->Draw(0);

    const SongCheck check = CheckSong(FileByteSource(m_songView->songPath()));
    if (check.verdict == SongCheck::Verdict::kTooShort) {
        ShowMessageBox(this, QString::fromUtf8(SongCheckMessage(check.verdict)),
                       QString::fromUtf8(strings::kErrorCaption));
        m_songView->Clear();
        return;
    }

    m_shown.songLength = static_cast<int>(check.length);
    UpdateData(false);

    if (check.verdict == SongCheck::Verdict::kWrongFormat) {
        ShowMessageBox(this, QString::fromUtf8(SongCheckMessage(check.verdict)),
                       QString::fromUtf8(strings::kErrorCaption));
        EnableItem(IDC_LISTEN_RHYTHM, false);
        m_songView->Clear();
        return;
    }

    if (check.dataOffset) {
        m_songView->SetDataOffset(*check.dataOffset);
    }
    m_songView->Draw(0);
    if (!m_bNoRhythmAtStart) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
    }
    for (int id : {IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT, IDC_SAMPLE_005, IDC_SAMPLE_010, IDC_STOP,
                   IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT}) {
        EnableItem(id, true);
    }
    if (m_nTimerId == 0) {
        m_nTimerId = startTimer(kReadBackMs);
    }
}

}  // namespace voxmelo
