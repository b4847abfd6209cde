#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/tap_controller.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "noteeditor/note_editor_view.h"
#include "pageview/page_view.h"
#include "practice/notes_practice.h"
#include "res/catalogue.h"
#include "res/string_table.h"
#include "res/workbench_texts.h"
#include "songpages/play_time.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

// The dialog's listening commands: the song (which arms a round of taps), the practice mix, the
// notes practice file, stop, and the cursor that follows what the device has played.
namespace voxmelo {

void CVoiceEditDlg::OnStop() {
    m_playback->Stop();
}

void CVoiceEditDlg::OnListen() {
    const bool dropsTaps = !m_playback->IsPlaying() && m_workspace.taps().HoldsUnusedTaps();
    if (!m_tapping->MayDiscardTaps()) {
        return;
    }
    const StartOutcome outcome = m_playback->Start(m_workspace.paths().songPath);
    if (outcome == StartOutcome::kRefused) {
        return;
    }
    // Dropped taps of "Tap the bars" give the rhythm of count.bin back.
    if (dropsTaps && !m_options.needRhythm) {
        LoadRhythm();
    }
    m_tapping->Arm();
    if (outcome == StartOutcome::kStarted) {
        m_playback->ListenForTaps();
    }
}

void CVoiceEditDlg::OnListenRhythm() {
    const std::string& mix = m_workspace.paths().mixPath;
    std::error_code error;
    if (!std::filesystem::exists(mix, error)) {
        ReportMessage(this, QString::fromStdString(
                                FormatText(Tr(strings::kNoPracticeMix).toStdString(), {mix})));
        return;
    }
    m_playback->Start(mix);
}

void CVoiceEditDlg::OnListenNotes() {
    if (m_playback->IsPlaying()) {
        return;
    }
    // The cache folder may not exist yet on a fresh account.
    QDir().mkpath(QFileInfo(QString::fromStdString(m_notesPracticePath)).absolutePath());
    try {
        // The notes as they are now, edits included.
        if (const std::optional<PlacedMusic> notes = m_noteEditing->PlacedNotes()) {
            const FileByteSource song(m_workspace.paths().songPath);
            AtomicFileWriter out(m_notesPracticePath);
            WriteNotesPractice(song, *notes, out);
            out.Commit(AtomicFileWriter::Flush::kNone);
        } else {
            RenderNotesPractice(m_workspace.paths(), m_notesPracticePath);
        }
    } catch (const InputError& error) {
        ShowFeedback(Tr(strings::kNotesPracticeFailed).arg(QString::fromUtf8(error.what())));
        throw;
    }
    m_playback->Start(m_notesPracticePath);
}

void CVoiceEditDlg::ShowPlayPosition(const PlayPosition& position) {
    m_pageView->SetCursor(position.sample);
    m_noteView->SetCursor(position.sample / kSongRate);
    m_workbench->playTime().setText(
        QString::fromStdString(PlayReadout(position.playedSeconds, position.totalSeconds)));
    if (const std::optional<int> page = m_workspace.PageToFollow(position.sample)) {
        ShowPage(*page);
    }
}

}  // namespace voxmelo
