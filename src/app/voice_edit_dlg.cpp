#include "app/voice_edit_dlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>

#include "app/about_dlg.h"
#include "app/dialog_kit/dialog_colours.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/message_boxes.h"
#include "app/translation.h"
#include "app/workbench_panel.h"
#include "creationundo/creation_undo.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "res/catalogue.h"
#include "res/control_ids.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "songview/song_overview_strip.h"
#include "songview/wave_frame.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

using namespace ids;

namespace {

// How often the cursor follows the playback: about the steps in which the sound server
// reports what it has played.
constexpr int kPositionPollMs = 40;

}  // namespace

CVoiceEditDlg::CVoiceEditDlg(std::string root, TapClock& tapClock, WaveOutDevice& device,
                             QWidget* parent)
    : QDialog(parent),
      m_paths(BuildWorkPaths(root)),
      m_hIcon(QIcon(":/voxmelo/icons/voxmelo-32.xpm")),
      m_exitProcess([](int code) { std::exit(code); }),
      m_taps(tapClock),
      m_creation(m_paths, m_taps),
      m_playback(std::make_unique<PlaybackPump>(
          device, m_playbackMessages,
          [this](const std::string& path) { return OpenForPlayback(path); })) {
    m_hIcon.addFile(":/voxmelo/icons/voxmelo-16.xpm");
    const DialogTemplate& dialog = MainDialogTemplate();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_caption = QString::fromUtf8(dialog.caption);
    m_root = QString::fromStdString(root);
    ShowTitle();
    setFont(DialogFont(dialog.fontPoints));
    const DialogUnits units(font());

    // The original dialog keeps its size and place at the top left; the window may be resized,
    // which only the added parts use.
    m_pSurfaceArea = new QWidget(this);
    m_pSurface = new QWidget(m_pSurfaceArea);
    m_pSurface->setFixedSize(units.X(dialog.width), units.Y(dialog.height));
    m_pSurfaceArea->setFixedSize(m_pSurface->size());
    m_workbench = new WorkbenchPanel(this);
    m_noteView = new NoteEditorView(PitchCurveCache(DefaultPitchCurveCache()), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ArrangeParts(*layout);

    m_controls = std::make_unique<DialogControls>(*m_pSurface, dialog, units, m_hIcon);
    m_songView = std::make_unique<SongView>(*static_cast<WaveFrame*>(GetDlgItem(IDC_WAVE_FRAME)),
                                            m_workbench->overview(), m_paths.songPath);
    m_notesPracticePath = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                              .filePath("notes-practice.wav")
                              .toStdString();
    m_positionTimer = new QTimer(this);
    m_positionTimer->setInterval(kPositionPollMs);
    connect(m_positionTimer, &QTimer::timeout, this, [this] { UpdatePlayPosition(); });
    m_readBackTimer = new QTimer(this);
    m_readBackTimer->setObjectName("readBack");
    connect(m_readBackTimer, &QTimer::timeout, this, [this] { Dispatch([this] { OnTimer(1); }); });
    m_unsavedWork.Add([this] {
        return m_taps.HoldsUnusedTaps() ? Tr(strings::kUnusedTaps).arg(m_taps.TapsInTable())
                                        : QString();
    });
    AddCounterLabels();
    BuildMenus();
    SetUpNoteEditor();
    SetUpBarProposal();
    ConnectCommands();
    ApplyDialogColours(*this);
    layout->activate();
    setMinimumSize(sizeHint());
}

CVoiceEditDlg::~CVoiceEditDlg() {
    // A dialog ended with Escape or Enter has not shut the engine down; the process would
    // release it now, as it ends.
    if (!m_bPlaybackShutDown) {
        m_playback->commands().ShutDownEngine();
    }
}

bool CVoiceEditDlg::IsPlaying() const {
    return m_playback->commands().IsPlaying();
}

void CVoiceEditDlg::BuildMenus() {
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(Tr(strings::kFileMenu));
    QAction* undo = file->addAction(Tr(strings::kUndoCreationItem));
    undo->setObjectName("undoCreation");
    connect(undo, &QAction::triggered, this, [this] { Dispatch([this] { OnUndoCreation(); }); });
    connect(file, &QMenu::aboutToShow, this,
            [this, undo] { undo->setEnabled(CanUndoCreation(m_paths)); });
    file->addSeparator();
    QAction* exit = file->addAction(Tr(strings::kExitItem));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, [this] { Dispatch([this] { OnAppExit(); }); });
    layout()->setMenuBar(menuBar);

    // The window manager keeps its window menu to itself; this menu stands in for it, on the
    // right button and on Alt+Space.
    m_pSystemMenu = new QMenu(this);
    connect(m_pSystemMenu->addAction(Tr(strings::kWindowMenuClose)), &QAction::triggered, this,
            [this] { OnSysCommand(SC_CLOSE); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { m_pSystemMenu->popup(m_pSurface->mapToGlobal(QPoint(0, 0))); });

    // The tapping keys reach the window whichever of its controls holds the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

bool CVoiceEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space is the tapping key: a tap too early or too late must never press the focused
    // button (start or stop a playback, create, thin), so buttons never see it.
    const bool onButton = qobject_cast<QAbstractButton*>(watched) != nullptr;
    if (key->key() == Qt::Key_Space && onButton &&
        (key->modifiers() != Qt::NoModifier || key->isAutoRepeat())) {
        return true;
    }
    if (key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) {
        return QDialog::eventFilter(watched, event);
    }
    // Space taps only while the song of a listening plays, and Backspace takes a tap back only
    // while taps are held.
    if (key->key() == Qt::Key_Space && m_bListeningToSong && m_taps.Armed()) {
        Dispatch([this] { OnLButtonDown(); });
        return true;
    }
    if (key->key() == Qt::Key_Space && onButton) {
        return true;
    }
    if (key->key() == Qt::Key_Backspace && m_taps.Capturing() && m_taps.TapsHeld() > 0) {
        Dispatch([this] { OnRemoveTap(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CVoiceEditDlg::ConnectCommands() {
    const std::pair<int, void (CVoiceEditDlg::*)()> commands[] = {
        {IDC_STOP, &CVoiceEditDlg::OnStop},
        {IDC_MERGE, &CVoiceEditDlg::OnMergeChannels},
        {IDC_DISPLAY_WAVE, &CVoiceEditDlg::OnDisplayWave},
        {IDC_PAGE_PREV, &CVoiceEditDlg::OnPagePrev},
        {IDC_PAGE_NEXT, &CVoiceEditDlg::OnPageNext},
        {IDC_LISTEN, &CVoiceEditDlg::OnListen},
        {IDC_CREATE_MUSIC, &CVoiceEditDlg::OnCreateMusic},
        {IDC_LISTEN_RHYTHM, &CVoiceEditDlg::OnListenRhythm},
        {IDC_DELETE_RHYTHM, &CVoiceEditDlg::OnDeleteRhythm},
    };
    for (const auto& [id, handler] : commands) {
        connect(m_controls->ItemAs<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { Dispatch([this, handler] { (this->*handler)(); }); });
    }
    for (int id : {IDC_CLICK_TIMING, IDC_NOISE_LEVEL}) {
        auto* bar = m_controls->ItemAs<DialogScrollBar>(id);
        connect(bar, &DialogScrollBar::scrollRequested, this,
                [this, bar](int request, int position) {
                    Dispatch([=, this] { OnHScroll(request, position, bar); });
                });
    }
    connect(m_controls->ItemAs<QComboBox>(IDC_DEVICE), &QComboBox::activated, this,
            [this] { Dispatch([this] { OnSelchangeDevice(); }); });
    connect(&m_workbench->listenWithNotes(), &QPushButton::clicked, this,
            [this] { Dispatch([this] { OnListenNotes(); }); });
    connect(&m_workbench->overview(), &SongOverviewStrip::pageRequested, this,
            [this](int page) { Dispatch([this, page] { OnOverviewPage(page); }); });
}

void CVoiceEditDlg::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        std::error_code missing;
        if (error.path() == m_paths.songPath && !std::filesystem::exists(error.path(), missing)) {
            ReportMessage(this,
                          QString::fromStdString(FormatText(Tr(strings::kSongMissing).toStdString(),
                                                            {error.path(), error.cause()})));
            return;
        }
        ReportFileError(this, error);
    } catch (const std::exception& error) {
        ShowMessageBox(this, QString::fromUtf8(error.what()), Tr(strings::kErrorCaption));
    }
}

int CVoiceEditDlg::DoModal() {
    InitDialog();
    return exec();
}

void CVoiceEditDlg::InitDialog() {
    bool focusFirst = false;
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

void CVoiceEditDlg::SetProcessExit(std::function<void(int)> exitProcess) {
    m_exitProcess = std::move(exitProcess);
}

void CVoiceEditDlg::EnableItem(int id, bool enable) {
    GetDlgItem(id)->setEnabled(enable);
}

QComboBox& CVoiceEditDlg::DeviceList() const {
    return *m_controls->ItemAs<QComboBox>(IDC_DEVICE);
}

bool CVoiceEditDlg::OnInitDialog() {
    UpdateData(false);

    const QString aboutItem = Tr(strings::kAboutMenuItem);
    if (m_pSystemMenu != nullptr && !aboutItem.isEmpty()) {
        m_pSystemMenu->addSeparator();
        connect(m_pSystemMenu->addAction(aboutItem), &QAction::triggered, this,
                [this] { OnSysCommand(IDM_ABOUTBOX); });
    }

    setWindowIcon(m_hIcon);

    SetUpPlayback();

    CenterOnAvailableArea();

    LoadWorkFiles();

    for (int id : {IDC_CLICK_TIMING, IDC_NOISE_LEVEL}) {
        auto* bar = m_controls->ItemAs<DialogScrollBar>(id);
        bar->setRange(0, 100);
        bar->setValue(id == IDC_CLICK_TIMING ? m_options.clickTiming : m_options.noiseLevel);
    }

    UpdateData(false);

    for (int id : {IDC_STOP, IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT, IDC_LISTEN_RHYTHM,
                   IDC_CREATE_MUSIC, IDC_DELETE_RHYTHM, IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT,
                   IDC_SAMPLE_005, IDC_SAMPLE_010}) {
        EnableItem(id, false);
    }
    return true;
}

void CVoiceEditDlg::CenterOnAvailableArea() {
    // Sized first, then shown: the window's frame, which counts in its size, exists only once
    // it is shown.
    SizeForScreen();
    show();
    // Showing makes the first push button the default one; the template names none, so only
    // the button holding the focus answers Enter.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setDefault(false);
    }
    const QRect window = frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    // Centred; a window larger than the screen keeps its title bar and close box on it.
    move(area.left() + std::max(0, (area.width() - window.width()) / 2),
         area.top() + std::max(0, (area.height() - window.height()) / 2));
}

void CVoiceEditDlg::LoadWorkFiles() {
    const BeatTable beats = LoadBeatTable(m_paths.beatPath);
    m_taps.Load(beats);
    m_creation.LoadClickSound();
    m_songView->SetPage(0);

    const bool noRhythm = beats[4] == 0;
    m_options = CreationOptions::FromSettings(LoadSettings(m_paths.settingsPath), noRhythm);
    m_bSettingsLoaded = true;
    m_shown.status = Tr(noRhythm ? strings::kNoRhythm : strings::kHasRhythm).toStdString();
    m_bNoRhythmAtStart = noRhythm;
    m_shown.clickTiming = m_options.clickTiming;
    m_shown.noiseLevel = m_options.noiseLevel;
    ShowTaps();
    LoadLaneMusic();
    ShowFeedback(Tr(std::filesystem::exists(m_paths.songPath) ? strings::kInstructions
                                                              : strings::kNoSongYet));
}

void CVoiceEditDlg::SaveSettings() {
    if (m_bSettingsLoaded) {
        voxmelo::SaveSettings(m_paths.settingsPath, m_options.ToSettings());
    }
}

void CVoiceEditDlg::SaveSettingsForClosing() {
    RememberSize();
    try {
        SaveSettings();
    } catch (const FileError& error) {
        ReportFileError(this, error);
    }
}

void CVoiceEditDlg::OnSysCommand(int id) {
    switch (id & 0xFFF0) {
        case IDM_ABOUTBOX: {
            CAboutDlg about(m_hIcon, this);
            about.exec();
            break;
        }
        case SC_CLOSE:
            close();
            break;
        default:
            break;
    }
}

void CVoiceEditDlg::OnPaint() {
    if (m_readBackTimer->isActive()) {
        m_songView->DrawCurrentIfStale();
    }
}

bool CVoiceEditDlg::OnClose() {
    if (!m_bDropAgreed && !m_unsavedWork.MayDrop(this, Tr(strings::kCloseAction))) {
        return false;
    }
    m_bDropAgreed = false;
    SaveSettingsForClosing();
    ShutDownPlayback();
    return true;
}

void CVoiceEditDlg::OnTimer(int /*id*/) {
    UpdateData(true);
}

void CVoiceEditDlg::ShowTitle() {
    const QString title = Tr(strings::kWindowTitle).arg(m_caption, m_root);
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
    m_exitProcess(0);
}

void CVoiceEditDlg::paintEvent(QPaintEvent* event) {
    try {
        OnPaint();
    } catch (const FileError&) {
        // A song that cannot be read leaves the view as it was, without a message.
        return;
    }
    QDialog::paintEvent(event);
}

void CVoiceEditDlg::closeEvent(QCloseEvent* event) {
    bool closing = false;
    Dispatch([&] { closing = OnClose(); });
    if (closing) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void CVoiceEditDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Dispatch([this] { OnLButtonDown(); });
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
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                UpdateData(true);
                close();
                return;
            case Qt::Key_Escape:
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
