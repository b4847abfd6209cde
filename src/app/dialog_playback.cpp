#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "notemodel/placed_model.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "practice/notes_practice.h"
#include "res/catalogue.h"
#include "res/string_table.h"
#include "res/workbench_texts.h"
#include "rhythm/tap_clock.h"
#include "songpages/play_time.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

// The dialog's side of playback: start-up and shutdown of the engine, the device list, the
// play and stop commands, and the cursor that follows what the device has played.
namespace voxmelo {

void DialogMessageSink::BeginPlayback(std::string path, const char* fileNote) {
    path_ = std::move(path);
    fileNote_ = fileNote;
    shown_.clear();
}

void DialogMessageSink::ShowMessage(PlaybackMessage message) {
    // The engine reports a failing read once per buffer; the user needs to hear it once.
    if (!shown_.insert(message).second) {
        return;
    }
    const strings::PlaybackText messageText = strings::PlaybackMessageText(message);
    QString text = Tr(messageText.text, messageText.number);
    if (!path_.empty()) {
        // Advice to record the song again fits only a file that fails to play.
        const char* note =
            strings::IsFileMessage(message) ? fileNote_ : strings::kPlaybackDeviceNote;
        text += "\n\n" + QString::fromStdString(FormatText(Tr(note).toStdString(), {path_}));
    }
    ReportMessage(owner_, text);
}

void CVoiceEditDlg::SetUpPlayback() {
    m_playback->commands().SetUpEngine();
    FillDeviceList();
}

void CVoiceEditDlg::ShutDownPlayback() {
    m_positionTimer->stop();
    m_playback->commands().ShutDownEngine();
    m_bPlaybackShutDown = true;
}

void CVoiceEditDlg::FillDeviceList() {
    QComboBox& list = DeviceList();
    list.clear();
    for (const OutputDeviceItem& item : m_playback->commands().OutputDeviceList()) {
        list.addItem(QString::fromStdString(item.text), item.data);
    }
    list.setCurrentIndex(0);
    m_nDeviceId = -1;
}

void CVoiceEditDlg::OnStop() {
    // The cursor stays where the sound stopped.
    if (IsPlaying()) {
        UpdatePlayPosition();
    }
    m_positionTimer->stop();
    m_bListeningToSong = false;
    m_playback->commands().Stop();
}

StartOutcome CVoiceEditDlg::StartPlayback(const std::string& path) {
    // A playback from a point (OnPlayFrom) counts from there.
    m_playOffsetSamples = double(m_playFromSample);
    if (!IsPlaying()) {
        m_playbackMessages.BeginPlayback(
            path, path == m_paths.mixPath ? strings::kPlaybackMixNote : strings::kPlaybackSongNote);
    }
    const StartOutcome outcome = m_playback->commands().Start(path, m_nDeviceId);
    if (outcome == StartOutcome::kStarted) {
        m_bListeningToSong = false;
        m_positionTimer->start();
        UpdatePlayPosition();
    }
    return outcome;
}

void CVoiceEditDlg::OnListen() {
    const bool dropsTaps = !IsPlaying() && m_taps.HoldsUnusedTaps();
    if (!MayDiscardTaps()) {
        return;
    }
    const StartOutcome outcome = StartPlayback(m_paths.songPath);
    if (outcome == StartOutcome::kRefused) {
        return;
    }
    // Dropped taps of "Tap the bars" give the rhythm of count.bin back.
    if (dropsTaps && !m_options.needRhythm) {
        LoadRhythm();
    }
    ArmRhythmCapture();
    m_bListeningToSong = outcome == StartOutcome::kStarted;
}

void CVoiceEditDlg::OnListenRhythm() {
    std::error_code error;
    if (!std::filesystem::exists(m_paths.mixPath, error)) {
        ReportMessage(this, QString::fromStdString(FormatText(
                                Tr(strings::kNoPracticeMix).toStdString(), {m_paths.mixPath})));
        return;
    }
    StartPlayback(m_paths.mixPath);
}

void CVoiceEditDlg::OnListenNotes() {
    if (IsPlaying()) {
        return;
    }
    // The cache folder may not exist yet on a fresh account.
    QDir().mkpath(QFileInfo(QString::fromStdString(m_notesPracticePath)).absolutePath());
    try {
        // The notes as they are now, edits included.
        if (const NoteModel* model = m_noteEditor->model()) {
            const FileByteSource song(m_paths.songPath);
            AtomicFileWriter out(m_notesPracticePath);
            WriteNotesPractice(song, PlaceModelNotes(*model), out);
            out.Commit(AtomicFileWriter::Flush::kNone);
        } else {
            RenderNotesPractice(m_paths, m_notesPracticePath);
        }
    } catch (const InputError& error) {
        ShowFeedback(Tr(strings::kNotesPracticeFailed).arg(QString::fromUtf8(error.what())));
        throw;
    }
    StartPlayback(m_notesPracticePath);
}

void CVoiceEditDlg::OnSelchangeDevice() {
    const QComboBox& list = DeviceList();
    const int item = list.currentIndex();
    if (item >= 0) {
        m_nDeviceId = list.itemData(item).toInt();
    }
}

void CVoiceEditDlg::UpdatePlayPosition() {
    const PlaybackProgress progress = m_playback->commands().Progress();
    const bool playing = IsPlaying();
    if (!playing && progress.playedBytes == 0) {
        // Closed and played out (or stopped): the cursor stays where it was.
        m_positionTimer->stop();
        return;
    }
    if (m_bListeningToSong && playing) {
        m_taps.HearPlayback(progress.playedSeconds() * 1000.0);
    }
    // Every file played here has one frame per sample of the song, from the point it was
    // played from.
    const auto sample = static_cast<double>(progress.playedFrames()) + m_playOffsetSamples;
    m_songView->SetCursor(sample);
    m_noteView->SetCursor(sample / 44100.0);
    const double offset = m_playOffsetSamples / 44100.0;
    ShowPlayTime(progress.playedSeconds() + offset, progress.totalSeconds() + offset);
    const int page = SongView::PageOfSample(sample);
    if (m_readBackTimer->isActive() && page != m_songView->page() && sample < m_songSamples) {
        ShowPage(page);
    }
    if (!playing && progress.playedBytes >= progress.totalBytes) {
        m_positionTimer->stop();
    }
}

void CVoiceEditDlg::ShowPlayTime(double played, double total) {
    m_workbench->playTime().setText(QString::fromStdString(PlayReadout(played, total)));
}

}  // namespace voxmelo
