#include <QTimer>
#include <algorithm>
#include <limits>
#include "app/dialog_kit/dialog_controls.h"

#include "app/message_boxes.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "musicfiles/song_check.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "res/control_ids.h"
#include "res/song_check_texts.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "songpages/wave_page.h"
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

    const FileByteSource song(m_songView->songPath());
    const SongCheck check = CheckSong(song);
    const QString refusal =
        QString::fromStdString(SongCheckMessage(check, SongFront::kDialog, DialogTranslator())) +
        "\n\n" + QString::fromStdString(m_songView->songPath());
    if (check.verdict == SongCheck::Verdict::kTooShort) {
        ShowMessageBox(this, refusal, Tr(strings::kErrorCaption));
        m_songView->Clear();
        return;
    }

    // A header may promise more than the file holds (a garbage or cut-off file): the box shows
    // what is there, and its tip says what the header states.
    const std::uint64_t onDisk = song.Size();
    m_shown.songLength = static_cast<int>(
        std::min<std::uint64_t>({check.length, onDisk, std::numeric_limits<int>::max()}));
    UpdateData(false);
    UpdateCounterTips(check.length, onDisk);

    if (check.verdict == SongCheck::Verdict::kWrongFormat) {
        ShowMessageBox(this, refusal, Tr(strings::kErrorCaption));
        EnableItem(IDC_LISTEN_RHYTHM, false);
        m_songView->Clear();
        m_noteView->CloseSong();
        return;
    }

    if (check.dataOffset) {
        m_songView->SetDataOffset(*check.dataOffset);
    }
    const std::uint64_t dataBytes =
        onDisk - std::min<std::uint64_t>(onDisk, m_songView->dataOffset());
    m_songSamples = static_cast<double>(dataBytes / 2);
    m_songView->SetLastPage(
        static_cast<int>(std::max<std::int64_t>(0, PageLimit(m_songView->SongFileLength()) - 1)));
    m_songView->LoadOverview(dataBytes);
    OpenSongInNoteView(dataBytes);
    m_songView->Draw(0);
    if (!IsPlaying()) {
        ShowPlayTime(0, m_songSamples / 44100.0);
    }
    UpdatePageTips();
    if (!m_bNoRhythmAtStart) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
    }
    for (int id : {IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT, IDC_SAMPLE_005, IDC_SAMPLE_010, IDC_STOP,
                   IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT}) {
        EnableItem(id, true);
    }
    if (!m_readBackTimer->isActive()) {
        m_readBackTimer->start(kReadBackMs);
    }
    const char* next = strings::kTapWhileListening;
    if (m_noteEditor->HasMusic() && !m_taps.HoldsUnusedTaps()) {
        next = strings::kMusicReady;
    } else if (m_taps.TapsInTable() >= kTapCountWithRhythm - 1) {
        next = strings::kBarsReady;
    }
    ShowFeedback(Tr(next));
}

}  // namespace voxmelo
