/*
 * Implements the dialog's display methods, which read the workspace and fill the controls, the
 * page view, the note view and the workbench. LoadWorkFiles runs once at start-up: it loads
 * count.bin, the click sound and page 0, and builds the creation options from settei.bin.
 * LoadRhythm runs later, when count.bin has changed on disk, and refreshes only the rhythm status
 * and the buttons that depend on it. Both end by refreshing the taps and reloading the note
 * editor, and ShowTaps ends by updating the title.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/dialog_kit/dialog_controls.h"
#include "app/note_editor_controller.h"
#include "app/translation.h"
#include "app/value_boxes.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "noteeditor/note_editor_view.h"
#include "pageview/page_view.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "workfiles/song_rate.h"

// What the window shows of the workspace: the work files as loaded, the rhythm and its status,
// the bar lines and the tap counter, the music data, the hint line.
namespace voxmelo {

using namespace ids;

void CVoiceEditDlg::LoadWorkFiles() {
    // Whether count.bin loaded decides both the status text and the options' needRhythm.
    const bool rhythm = m_workspace.LoadRhythm();
    m_workspace.creation().LoadClickSound();
    m_workspace.SetPage(0);
    m_pageView->ShowPageInStrip();

    m_options =
        CreationOptions::FromSettings(LoadSettings(m_workspace.paths().settingsPath), !rhythm);
    // SaveSettingsForClosing writes settei.bin back only once this is set.
    m_bSettingsLoaded = true;
    m_values->HoldStatus(Tr(rhythm ? strings::kHasRhythm : strings::kNoRhythm));
    m_values->ShowOptionValues();
    ShowTaps();
    m_noteEditing->Load();
    ShowNextStep();
}

void CVoiceEditDlg::LoadRhythm() {
    const bool rhythm = m_workspace.LoadRhythm();
    // Only needRhythm is refreshed; the other options keep the values already held.
    m_options.needRhythm = !rhythm;
    ShowStatus(rhythm ? strings::kHasRhythm : strings::kNoRhythm);
    // As a display finds them: the buttons that need a shown song and a rhythm.
    m_controls->Enable(IDC_CREATE_MUSIC, m_workspace.MayCreate());
    m_controls->Enable(IDC_DELETE_RHYTHM, m_workspace.MayCreate());
    // "Listen to the rhythm" stays enabled only while the mix file exists on disk.
    m_controls->Enable(IDC_LISTEN_RHYTHM, std::filesystem::exists(m_workspace.paths().mixPath));
    ShowTaps();
    m_noteEditing->Load();
}

void CVoiceEditDlg::ShowStatus(const char* status) {
    m_values->ShowStatus(Tr(status));
}

void CVoiceEditDlg::ShowTaps() {
    // Bar lines come as sample positions; the note view takes seconds, so a line at sample 2 ×
    // kSongRate shows at 2 s, while the page view keeps the samples.
    const std::vector<double> samples = m_workspace.BarLineSamples(m_options.clickTiming);
    std::vector<double> seconds;
    for (const double sample : samples) {
        seconds.push_back(sample / kSongRate);
    }
    m_noteView->SetBarLines(std::move(seconds));
    m_pageView->SetBarLines(samples);
    QLabel& counter = m_workbench->tapCounter();
    // The counter shows only while taps are being captured.
    counter.setVisible(m_workspace.taps().Capturing());
    counter.setText(Tr(strings::kTapCounter).arg(m_workspace.taps().TapsHeld()));
    // Taps held may be unsaved work, so the title's "*" is refreshed.
    ShowTitle();
}

void CVoiceEditDlg::ShowMusic() {
    std::optional<PlacedMusic> music = m_noteEditing->PlacedNotes();
    // Both no placed music and music with no notes disable "Listen ... with notes".
    m_workbench->listenWithNotes().setEnabled(music.has_value() && !music->notes.empty());
    m_pageView->SetMusic(std::move(music));
}

void CVoiceEditDlg::ShowFeedback(const QString& text) {
    m_workbench->message().setText(text);
}

void CVoiceEditDlg::ShowNextStep() {
    std::error_code error;
    // With the error_code form, a failed check counts as no song instead of throwing.
    const bool song = std::filesystem::exists(m_workspace.paths().songPath, error);
    const char* text = strings::kTapWhileListening;
    switch (m_workspace.Next(song, m_noteEditing->HasMusic())) {
        case NextStep::kImportSong:
            text = strings::kNoSongYet;
            break;
        case NextStep::kDisplaySong:
            text = strings::kInstructions;
            break;
        case NextStep::kDisplayThenCreate:
            text = strings::kDisplayThenCreate;
            break;
        case NextStep::kDisplayThenEdit:
            text = strings::kDisplayThenEdit;
            break;
        case NextStep::kTap:
            text = strings::kTapWhileListening;
            break;
        case NextStep::kCreate:
            text = strings::kBarsReady;
            break;
        case NextStep::kMusicReady:
            text = strings::kMusicReady;
            break;
    }
    ShowFeedback(Tr(text));
}

}  // namespace voxmelo
