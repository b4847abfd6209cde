/*
 * Builds the main window: a fixed-size surface holding the template's controls, with the note
 * editor view and the workbench beside it, then the controllers that carry out the commands, all
 * sharing one Workspace. Buttons, menu items and scroll bars reach their handlers only through
 * Dispatch, and the controllers answer through signals wired in ConnectControllers to ShowTaps,
 * ShowFeedback, ShowStatus and the title. An application-wide event filter turns Space into taps
 * and Backspace into taking one back. Closing asks once, through UnsavedWork, before unused taps,
 * unsaved note edits or proposed bars are lost, then saves the settings.
 */
#include "app/voice_edit_dlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/about_dlg.h"
#include "app/bar_proposal_controller.h"
#include "app/counter_labels.h"
#include "app/creation_commands.h"
#include "app/dialog_kit/dialog_colours.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/listening_commands.h"
#include "app/merge_command.h"
#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/snap_preview.h"
#include "app/song_display.h"
#include "app/tap_controller.h"
#include "app/translation.h"
#include "app/value_boxes.h"
#include "app/window_size.h"
#include "app/workbench_panel.h"
#include "creationundo/creation_undo.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "noteeditor/tone_sounder.h"
#include "pageview/page_view.h"
#include "pageview/song_overview_strip.h"
#include "pageview/wave_frame.h"
#include "pitchcurve/pitch_curve_cache.h"
#include "res/bar_proposal_texts.h"
#include "res/control_ids.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "workfiles/file_error.h"

namespace voxmelo {

using namespace ids;

namespace {

// A file in the per-user cache folder Qt gives this application; the pitch-curve cache and the
// practice mix are kept there.
QString CacheFile(const char* name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(name);
}

}  // namespace

// The order of construction matters: the controls exist before the page view and value boxes that
// look items up, the playback controller before the controllers that hold it, and every controller
// before the connects. m_exitProcess starts as std::exit.
CVoiceEditDlg::CVoiceEditDlg(std::string root, TapClock& tapClock, WaveOutDevice& device,
                             QWidget* parent)
    : QDialog(parent),
      m_workspace(BuildWorkPaths(root), tapClock),
      m_hIcon(QIcon(":/voxmelo/icons/voxmelo-32.xpm")),
      m_exitProcess([](int code) { std::exit(code); }) {
    // A second, smaller image is added to the same icon, so each place that shows it can pick a
    // size.
    m_hIcon.addFile(":/voxmelo/icons/voxmelo-16.xpm");
    const DialogTemplate& dialog = MainDialogTemplate();
    // CustomizeWindowHint keeps only the hints named, so the window has a title, a window menu and
    // a close box, and no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_caption = QString::fromUtf8(dialog.caption);
    m_root = QString::fromStdString(root);
    // No providers have been added to m_unsavedWork yet, so this first title carries no star.
    ShowTitle();
    setFont(DialogFont(dialog.fontPoints));
    const DialogUnits units(font());

    // The original dialog keeps its size and place at the top left; the window may be resized,
    // which only the added parts use.
    m_pSurfaceArea = new QWidget(this);
    // The surface gets the template's size in dialog units turned into pixels for this font, and
    // the area around it is fixed to the same size, so resizing the window never moves or
    // stretches the template's controls.
    m_pSurface = new QWidget(m_pSurfaceArea);
    m_pSurface->setFixedSize(units.X(dialog.width), units.Y(dialog.height));
    m_pSurfaceArea->setFixedSize(m_pSurface->size());
    m_workbench = new WorkbenchPanel(this);
    m_noteView = new NoteEditorView(PitchCurveCache(CacheFile("pitch-curves").toStdString()), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ArrangeParts(*layout, *m_pSurfaceArea, *m_noteView, *m_workbench);

    // Creates the template's controls on the surface; GetDlgItem and every ItemAs lookup depend on
    // them, so this precedes the page view, which takes its wave frame from them.
    m_controls = std::make_unique<DialogControls>(*m_pSurface, dialog, units, m_hIcon);
    m_pageView = std::make_unique<PageView>(*static_cast<WaveFrame*>(GetDlgItem(IDC_WAVE_FRAME)),
                                            m_workbench->overview(), m_workspace);
    m_counters = std::make_unique<CounterLabels>(*m_controls, *m_pSurfaceArea);
    // ValueBoxes gets the dialog's font as the size from which it shrinks texts too long for their
    // box.
    m_values = std::make_unique<ValueBoxes>(*m_controls, m_options, font());
    BuildMenus();

    m_playback = new PlaybackController(m_workspace, device, *this);
    // The tap controller makes the dialog its QObject parent, so Qt deletes it with the window.
    m_tapping = new TapController(m_workspace, m_options, *m_playback, *this);
    // The sounder is owned here; SetNoteSounder can replace it later.
    m_noteSounder = std::make_unique<ToneSounder>();
    // BuildMenus has already put the menu bar into the layout, and the note editor controller gets
    // it back from there.
    m_noteEditing = new NoteEditorController(m_workspace, *m_noteView, *m_noteSounder, *this,
                                             *qobject_cast<QMenuBar*>(layout->menuBar()));
    m_barProposal = new BarProposalController(m_workspace, m_options, *m_playback, *m_noteView,
                                              m_noteEditing->undoGroup(), *this);
    const WindowParts parts{*this,       *m_controls,  *m_values,  *m_pageView,
                            *m_noteView, *m_workbench, *m_counters};
    m_snapPreview = new SnapPreview(m_workspace, m_options, *m_noteView, *m_barProposal, this);
    m_songDisplay = new SongDisplay(m_workspace, m_options, parts, *m_playback, *m_barProposal);
    m_listening =
        new ListeningCommands(m_workspace, m_options, *m_playback, *m_tapping, *m_noteEditing,
                              CacheFile("notes-practice.wav").toStdString(), *this);
    m_creation = new CreationCommands(m_workspace, m_options, *m_playback, *m_tapping,
                                      *m_noteEditing, m_unsavedWork, *this);
    m_merge = std::make_unique<MergeCommand>(m_workspace.paths(), *this);
    // Three providers, asked in this order, make the close question's lines: unused taps, unsaved
    // note edits, proposed bars; each returns an empty string when it has nothing at risk.
    m_unsavedWork.Add([this] {
        const UnsavedParts unsaved = m_workspace.Unsaved();
        return unsaved.unusedTaps > 0 ? Tr(strings::kUnusedTaps).arg(unsaved.unusedTaps)
                                      : QString();
    });
    m_unsavedWork.Add([this] {
        // tr, unlike Tr, looks this text up in the class's own translation context.
        return m_workspace.Unsaved().noteEdits ? tr("note edits not saved yet") : QString();
    });
    m_unsavedWork.Add([this] {
        const UnsavedParts unsaved = m_workspace.Unsaved();
        return unsaved.proposedBars > 0 ? Tr(strings::kProposedBarsAtRisk).arg(unsaved.proposedBars)
                                        : QString();
    });
    // The connects come after every controller exists, since the handlers and signals name them.
    ConnectCommands();
    ConnectControllers();
    ApplyDialogColours(*this);
    layout->activate();
    // The laid-out size becomes the smallest the window may take, so the template's surface is
    // never cut off.
    setMinimumSize(sizeHint());
}

CVoiceEditDlg::~CVoiceEditDlg() = default;

void CVoiceEditDlg::BuildMenus() {
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(Tr(strings::kFileMenu));
    QAction* undo = file->addAction(Tr(strings::kUndoCreationItem));
    undo->setObjectName("undoCreation");
    connect(undo, &QAction::triggered, this,
            [this] { Dispatch([this] { m_creation->OnUndoCreation(); }); });
    // Whether a creation can be undone is checked each time the File menu opens rather than kept
    // up to date.
    connect(file, &QMenu::aboutToShow, this,
            [this, undo] { undo->setEnabled(CanUndoCreation(m_workspace.paths())); });
    file->addSeparator();
    QAction* exit = file->addAction(Tr(strings::kExitItem));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ctrl+Q goes through OnAppExit, which asks about unsaved work and then ends the process
    // without closing the window first.
    connect(exit, &QAction::triggered, this, [this] { Dispatch([this] { OnAppExit(); }); });
    layout()->setMenuBar(menuBar);

    // The window manager keeps its window menu to itself; this menu stands in for it, on the
    // right button and on Alt+Space.
    m_pSystemMenu = new QMenu(this);
    // This Close calls QWidget::close, so closeEvent still asks before work is dropped.
    connect(m_pSystemMenu->addAction(Tr(strings::kWindowMenuClose)), &QAction::triggered, this,
            &QWidget::close);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { m_pSystemMenu->popup(m_pSurface->mapToGlobal(QPoint(0, 0))); });

    // The tapping keys reach the window whichever of its controls holds the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

void CVoiceEditDlg::ConnectCommands() {
    // Each button's handler is wrapped in Dispatch when its clicked signal is connected below.
    const std::pair<int, std::function<void()>> commands[] = {
        {IDC_STOP, [this] { m_playback->Stop(); }},
        {IDC_MERGE, [this] { m_merge->OnMergeChannels(); }},
        {IDC_DISPLAY_WAVE, [this] { m_songDisplay->OnDisplayWave(); }},
        {IDC_PAGE_PREV, [this] { m_songDisplay->OnPagePrev(); }},
        {IDC_PAGE_NEXT, [this] { m_songDisplay->OnPageNext(); }},
        {IDC_LISTEN, [this] { m_listening->OnListen(); }},
        {IDC_CREATE_MUSIC, [this] { m_creation->OnCreateMusic(); }},
        {IDC_LISTEN_RHYTHM, [this] { m_listening->OnListenRhythm(); }},
        {IDC_DELETE_RHYTHM, [this] { m_creation->OnDeleteRhythm(); }},
    };
    for (const auto& [id, handler] : commands) {
        connect(m_controls->ItemAs<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { Dispatch(handler); });
    }
    // Both scroll bars share OnHScroll; the bar is captured so the handler knows which one moved.
    for (int id : {IDC_CLICK_TIMING, IDC_NOISE_LEVEL}) {
        auto* bar = m_controls->ItemAs<DialogScrollBar>(id);
        connect(bar, &DialogScrollBar::scrollRequested, this,
                [this, bar](int request, int position) {
                    // [=, this] copies the request, the position and the bar into the handler.
                    Dispatch([=, this] { m_values->OnHScroll(request, position, bar); });
                });
    }
    auto* devices = m_controls->ItemAs<QComboBox>(IDC_DEVICE);
    // A device choice goes straight to the playback controller without Dispatch; the item's data
    // holds the device's number.
    connect(devices, &QComboBox::activated, this, [this, devices](int item) {
        m_playback->SelectDevice(devices->itemData(item).toInt());
    });
    connect(&m_workbench->listenWithNotes(), &QPushButton::clicked, this,
            [this] { Dispatch([this] { m_listening->OnListenNotes(); }); });
    // A click on the overview strip asks for a page, and the song display shows it.
    connect(&m_workbench->overview(), &SongOverviewStrip::pageRequested, this,
            [this](int page) { Dispatch([this, page] { m_songDisplay->OnOverviewPage(page); }); });
}

void CVoiceEditDlg::ConnectControllers() {
    // Each position the playback reports moves the play marker on the song display.
    connect(m_playback, &PlaybackController::played, m_songDisplay, &SongDisplay::ShowPlayPosition);
    connect(m_songDisplay, &SongDisplay::displayed, this, &CVoiceEditDlg::ShowNextStep);
    // Taps dropped by a listening and a rhythm replaced by a creation both reload the rhythm.
    connect(m_listening, &ListeningCommands::tapsDropped, this, &CVoiceEditDlg::LoadRhythm);
    connect(m_listening, &ListeningCommands::feedback, this, &CVoiceEditDlg::ShowFeedback);
    connect(m_creation, &CreationCommands::mixReady, this,
            [this] { m_controls->Enable(IDC_LISTEN_RHYTHM, true); });
    connect(m_creation, &CreationCommands::tapsChanged, this, &CVoiceEditDlg::ShowTaps);
    connect(m_creation, &CreationCommands::rhythmReplaced, this, &CVoiceEditDlg::LoadRhythm);
    connect(m_creation, &CreationCommands::feedback, this, &CVoiceEditDlg::ShowFeedback);
    connect(m_tapping, &TapController::tapsChanged, this, &CVoiceEditDlg::ShowTaps);
    connect(m_tapping, &TapController::feedback, this, &CVoiceEditDlg::ShowFeedback);
    // true enables creating music and deleting the rhythm and says the bars are entered; false
    // disables both and says there is no rhythm.
    connect(m_tapping, &TapController::rhythmEntered, this, [this](bool entered) {
        m_controls->Enable(IDC_CREATE_MUSIC, entered);
        m_controls->Enable(IDC_DELETE_RHYTHM, entered);
        ShowStatus(entered ? strings::kBarsEntered : strings::kNoRhythm);
    });
    // A first round of taps clears the music from the page view and disables listening with notes
    // until a creation makes new music data.
    connect(m_tapping, &TapController::musicSetAside, this, [this] {
        m_pageView->SetMusic(std::nullopt);
        m_workbench->listenWithNotes().setEnabled(false);
    });
    connect(m_noteEditing, &NoteEditorController::musicChanged, this, &CVoiceEditDlg::ShowMusic);
    connect(m_noteEditing, &NoteEditorController::unsavedChanged, this, &CVoiceEditDlg::ShowTitle);
    connect(m_noteEditing, &NoteEditorController::feedback, this, &CVoiceEditDlg::ShowFeedback);
    // Playing from a time the note view asks for stops any playback and starts again at that many
    // seconds, only while the view holds a song.
    connect(m_noteView, &NoteEditorView::playFromRequested, this, [this](double seconds) {
        Dispatch([this, seconds] {
            if (m_noteView->HasSong()) {
                m_playback->Stop();
                m_playback->StartFrom(seconds);
            }
        });
    });
    connect(m_barProposal, &BarProposalController::feedback, this, &CVoiceEditDlg::ShowFeedback);
    // The preview of the snap follows the taps and the proposal, which draws its own lines.
    connect(m_tapping, &TapController::tapsChanged, m_snapPreview, &SnapPreview::Refresh);
    connect(m_creation, &CreationCommands::tapsChanged, m_snapPreview, &SnapPreview::Refresh);
    connect(m_barProposal, &BarProposalController::changed, m_snapPreview, &SnapPreview::Refresh);
    connect(m_snapPreview, &SnapPreview::feedback, this, &CVoiceEditDlg::ShowFeedback);
    // A changed proposal can add or remove proposed bars at risk, so the title's star follows it.
    connect(m_barProposal, &BarProposalController::changed, this, &CVoiceEditDlg::ShowTitle);
    connect(m_barProposal, &BarProposalController::accepted, this, [this] {
        // As for a round tapped over a stored rhythm, the music data stays in use until a
        // creation uses these bars.
        ShowTaps();
        m_controls->Enable(IDC_CREATE_MUSIC, true);
        m_controls->Enable(IDC_DELETE_RHYTHM, true);
        ShowStatus(strings::kBarsEntered);
    });
}

bool CVoiceEditDlg::eventFilter(QObject* watched, QEvent* event) {
    // Installed for the whole application, the filter looks only at key presses aimed at a widget
    // in this window; all else passes on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space is the tapping key: a tap too early or too late must never press the focused
    // button (start or stop a playback, create, thin), so buttons never see it.
    const bool onButton = qobject_cast<QAbstractButton*>(watched) != nullptr;
    // On a button, a Space with a modifier or one repeating while held is eaten, so it can never
    // press the button.
    if (key->key() == Qt::Key_Space && onButton &&
        (key->modifiers() != Qt::NoModifier || key->isAutoRepeat())) {
        return true;
    }
    // Other keys with a modifier, and any auto-repeat, are left to Qt, so a held key never makes a
    // run of taps or take-backs.
    if (key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) {
        return QDialog::eventFilter(watched, event);
    }
    // Space taps only while the song of a listening plays, and Backspace takes a tap back only
    // while taps are held.
    if (key->key() == Qt::Key_Space && m_playback->Listening() && m_workspace.taps().Armed()) {
        // Tap checks again that taps are being taken, so a Space after the song has gone silent
        // does nothing.
        Dispatch([this] { m_tapping->Tap(); });
        return true;
    }
    // A plain Space that is no tap is still kept from buttons; on other controls it passes on as
    // usual.
    if (key->key() == Qt::Key_Space && onButton) {
        return true;
    }
    // Backspace is taken only while a capture holds at least one tap; otherwise it reaches the
    // focused control.
    if (key->key() == Qt::Key_Backspace && m_workspace.taps().Capturing() &&
        m_workspace.taps().TapsHeld() > 0) {
        Dispatch([this] { m_tapping->TakeBack(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every command goes through RunHandler with this window and the current song's path.
void CVoiceEditDlg::Dispatch(const std::function<void()>& handler) {
    RunHandler(this, m_workspace.paths().songPath, handler);
}

int CVoiceEditDlg::DoModal() {
    // InitDialog reports its own failures, so exec still shows the window after a failed start.
    InitDialog();
    return exec();
}

void CVoiceEditDlg::InitDialog() {
    bool focusFirst = false;
    // A failure while opening is reported in a message box and leaves focusFirst false, so no
    // control is given the focus; a FileError is reported with the text about choosing a work
    // folder.
    try {
        focusFirst = OnInitDialog();
    } catch (const FileError& error) {
        // Most often there is no work folder at all yet.
        ReportFileError(this, error, Tr(strings::kChooseWorkFolder));
    } catch (const std::exception& error) {
        ShowMessageBox(this, QString::fromUtf8(error.what()), Tr(strings::kErrorCaption));
    }
    if (focusFirst) {
        // The first control in template order that the Tab key reaches.
        for (QWidget* control : m_controls->all()) {
            // A control qualifies only when it is enabled, visible within the window and reachable
            // by the Tab key.
            if (control->isEnabled() && control->isVisibleTo(this) &&
                (control->focusPolicy() & Qt::TabFocus)) {
                control->setFocus();
                break;
            }
        }
    }
}

QWidget* CVoiceEditDlg::GetDlgItem(int id) const {
    return m_controls->Item(id);
}

// Replaces the std::exit that OnAppExit calls with whatever the caller passes.
void CVoiceEditDlg::SetProcessExit(std::function<void(int)> exitProcess) {
    m_exitProcess = std::move(exitProcess);
}

void CVoiceEditDlg::TapTheBars() {
    Dispatch([this] { m_tapping->TapTheBars(); });
}

void CVoiceEditDlg::SetAnalysis(Analysis analysis) {
    // The analysis changes where bars fall, so the snap preview is redrawn.
    m_workspace.creation().SetAnalysis(analysis);
    m_snapPreview->Refresh();
}

void CVoiceEditDlg::SetSnapTaps(bool snap) {
    m_workspace.creation().SetSnapTaps(snap);
    m_snapPreview->Refresh();
}

QList<QAction*> CVoiceEditDlg::BarProposalItems() const {
    return m_barProposal->Items();
}

void CVoiceEditDlg::UpdateData(bool saveAndValidate) {
    m_values->UpdateData(saveAndValidate);
}

void CVoiceEditDlg::SetNotesPracticePath(std::string path) {
    m_listening->SetNotesPracticePath(std::move(path));
}

void CVoiceEditDlg::SetNoteSounder(std::unique_ptr<NoteSounder> sounder) {
    // The controller is pointed at the new sounder before the old one is destroyed by the move, so
    // it is never left referring to a destroyed sounder.
    m_noteEditing->SetSounder(*sounder);
    m_noteSounder = std::move(sounder);
}

bool CVoiceEditDlg::OnInitDialog() {
    // A first exchange shows the held values before the work files are read.
    UpdateData(false);

    const QString aboutItem = Tr(strings::kAboutMenuItem);
    // An empty About text adds neither the separator nor the item.
    if (m_pSystemMenu != nullptr && !aboutItem.isEmpty()) {
        m_pSystemMenu->addSeparator();
        connect(m_pSystemMenu->addAction(aboutItem), &QAction::triggered, this, [this] {
            CAboutDlg about(m_hIcon, this);
            about.exec();
        });
    }

    setWindowIcon(m_hIcon);

    // The device list is filled before the window is shown.
    m_playback->SetUp(*m_controls->ItemAs<QComboBox>(IDC_DEVICE));

    ShowSizedAndCentred(*this, m_windowSettings);

    // The work files are loaded before the scroll bars, which are set from the options just read.
    LoadWorkFiles();

    for (int id : {IDC_CLICK_TIMING, IDC_NOISE_LEVEL}) {
        auto* bar = m_controls->ItemAs<DialogScrollBar>(id);
        // Both bars span 0 to 100, the range OnHScroll keeps its steps within.
        bar->setRange(0, 100);
        bar->setValue(id == IDC_CLICK_TIMING ? m_options.clickTiming : m_options.noiseLevel);
    }

    // The second exchange shows what the load brought.
    UpdateData(false);

    // These are disabled last, after the load and the exchange, so they start disabled whatever
    // the work files hold.
    for (int id : {IDC_STOP, IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT, IDC_LISTEN_RHYTHM,
                   IDC_CREATE_MUSIC, IDC_DELETE_RHYTHM, IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT,
                   IDC_SAMPLE_005, IDC_SAMPLE_010}) {
        m_controls->Enable(id, false);
    }
    // true tells InitDialog to give the focus to the first control Tab reaches.
    return true;
}

void CVoiceEditDlg::SaveSettingsForClosing() {
    // The window's size is remembered even when the settings were never loaded; only the settings
    // file depends on m_bSettingsLoaded.
    RememberSize(*this, m_windowSettings);
    try {
        // Settings never loaded are never written.
        if (m_bSettingsLoaded) {
            SaveSettings(m_workspace.paths().settingsPath, m_options.ToSettings());
        }
    } catch (const FileError& error) {
        // A failed write is reported, and closing goes on.
        ReportFileError(this, error);
    }
}

bool CVoiceEditDlg::OnClose() {
    // After CloseAfterAsking the question was already answered, so it is not asked again; the flag
    // is cleared once used.
    if (!m_bDropAgreed && !m_unsavedWork.MayDrop(this, Tr(strings::kCloseAction))) {
        return false;
    }
    m_bDropAgreed = false;
    SaveSettingsForClosing();
    // Playback is shut down only once closing is certain.
    m_playback->ShutDown();
    return true;
}

void CVoiceEditDlg::ShowTitle() {
    const QString title = Tr(strings::kWindowTitle).arg(m_caption, m_root);
    // Any line at risk puts "* " before the title; for example, 7 unused taps give "* " followed
    // by the title.
    setWindowTitle(m_unsavedWork.AtRisk().isEmpty() ? title : "* " + title);
}

void CVoiceEditDlg::CloseAfterAsking() {
    m_bDropAgreed = true;
    close();
}

void CVoiceEditDlg::OnAppExit() {
    if (!m_unsavedWork.MayDrop(this, Tr(strings::kExitAction))) {
        return;
    }
    SaveSettingsForClosing();
    // The process ends from inside the handler, without closeEvent, so the unsaved-work question
    // is not asked a second time.
    m_exitProcess(0);
}

void CVoiceEditDlg::paintEvent(QPaintEvent* event) {
    try {
        // The page of a displayed song is redrawn when stale before the dialog paints; an
        // unreadable song skips this paint entirely.
        if (m_workspace.Displayed()) {
            m_pageView->DrawCurrentIfStale();
        }
    } catch (const FileError&) {
        // A song that cannot be read leaves the view as it was, without a message.
        return;
    }
    QDialog::paintEvent(event);
}

void CVoiceEditDlg::closeEvent(QCloseEvent* event) {
    bool closing = false;
    // Unless OnClose agrees, closing stays false and the event is ignored, so the window stays
    // open.
    Dispatch([&] { closing = OnClose(); });
    if (closing) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void CVoiceEditDlg::mousePressEvent(QMouseEvent* event) {
    // Every left press that reaches the window goes to Tap, which ignores it unless taps are being
    // taken.
    if (event->button() == Qt::LeftButton) {
        // A press when no song plays (a stray click after a creation) is no tap.
        Dispatch([this] { m_tapping->Tap(); });
        return;
    }
    QDialog::mousePressEvent(event);
}

void CVoiceEditDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click has already come as a press, and been a tap.
    event->accept();
}

void CVoiceEditDlg::keyPressEvent(QKeyEvent* event) {
    // Escape never ends the program (it is what closes a menu). With no push button holding the
    // focus, Enter closes the window as its close box does, saving the settings.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // The keypad modifier is allowed so that the keypad's Enter counts as well.
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The boxes' values are taken back first, so the settings saved on closing hold
                // what they show.
                UpdateData(true);
                close();
                return;
            case Qt::Key_Escape:
                // Accepting keeps the key from QDialog, whose Escape would reject the dialog and
                // end exec.
                event->accept();
                return;
            default:
                break;
        }
    }
    QDialog::keyPressEvent(event);
}

void CVoiceEditDlg::contextMenuEvent(QContextMenuEvent* event) {
    m_pSystemMenu->popup(event->globalPos());
}

}  // namespace voxmelo
