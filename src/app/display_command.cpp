#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "app/bar_proposal_controller.h"
#include "app/counter_labels.h"
#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "musicfiles/song_check.h"
#include "noteeditor/note_editor_view.h"
#include "pageview/page_view.h"
#include "res/control_ids.h"
#include "res/song_check_texts.h"
#include "res/strings.h"
#include "songpages/play_time.h"
#include "songpages/wave_page.h"
#include "workfiles/byte_source.h"
#include "workfiles/song_rate.h"

// "Display the song's wave": the song checked, its first page drawn, the strip and the note
// view opened on it, and the buttons that need a shown song.
namespace voxmelo {

using namespace ids;

namespace {

// How often the controls' values are taken back while a song is displayed.
constexpr int kReadBackMs = 100;

}  // namespace

void CVoiceEditDlg::OnDisplayWave() {
    OnStop();
    const std::string& path = m_workspace.paths().songPath;
    m_pageView->Draw(0);

    const FileByteSource song(path);
    const SongCheck check = CheckSong(song);
    const QString refusal =
        QString::fromStdString(SongCheckMessage(check, SongFront::kDialog, DialogTranslator())) +
        "\n\n" + QString::fromStdString(path);
    if (check.verdict == SongCheck::Verdict::kTooShort) {
        ShowMessageBox(this, refusal, Tr(strings::kErrorCaption));
        m_pageView->Clear();
        return;
    }

    // A header may promise more than the file holds (a garbage or cut-off file): the box shows
    // what is there, and its tip says what the header states.
    const std::uint64_t onDisk = song.Size();
    m_shown.songLength = static_cast<int>(
        std::min<std::uint64_t>({check.length, onDisk, std::numeric_limits<int>::max()}));
    UpdateData(false);
    m_counters->ShowLength(check.length, onDisk);
    m_counters->ShowPage(m_workspace.page(), m_workspace.lastPage());

    if (check.verdict == SongCheck::Verdict::kWrongFormat) {
        ShowMessageBox(this, refusal, Tr(strings::kErrorCaption));
        EnableItem(IDC_LISTEN_RHYTHM, false);
        m_pageView->Clear();
        m_noteView->CloseSong();
        return;
    }

    const std::uint32_t offset = check.dataOffset.value_or(m_workspace.DataOffset());
    const SongData data{offset, onDisk - std::min<std::uint64_t>(onDisk, offset)};
    if (m_workspace.ShowSong(data, PageLimit(SongFileLength(path)))) {
        m_barProposal->End();
    }
    m_pageView->ShowPageInStrip();
    m_pageView->LoadOverview(data.bytes);
    m_noteView->OpenSong({path, data.offset, data.bytes, m_options.noiseLevel},
                         data.Samples() / kSongRate);
    m_pageView->Draw(0);
    if (!m_playback->IsPlaying()) {
        m_workbench->playTime().setText(
            QString::fromStdString(PlayReadout(0, data.Samples() / kSongRate)));
    }
    m_counters->ShowPage(m_workspace.page(), m_workspace.lastPage());
    if (m_workspace.MayCreate()) {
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
    ShowNextStep();
}

}  // namespace voxmelo
