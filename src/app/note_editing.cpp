// The song view with the note editor in the dialog: where it sits, what it shows of the work
// folders, the Edit menu, saving, playing from a point, and the window's size.
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUndoGroup>
#include <QVBoxLayout>

#include "app/message_boxes.h"
#include "app/song_from_point.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/tone_sounder.h"
#include "notemodel/placed_model.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

constexpr double kSongRate = 44100.0;
// The opening size where the screen has room for it and none was remembered; on a laptop of
// 1366 x 768 the window opens at 90 % of the screen, under 700 px high.
constexpr QSize kPreferredSize(1400, 900);
constexpr double kShareOfScreen = 0.9;
const char* const kSizeKey = "window/size";
// What a screen needs beside the original dialog for the song view and the parts below it.
constexpr int kAddedWidth = 440;

// Sounds nothing until the first note does: only then is an audio output opened.
class LazyToneSounder final : public NoteSounder {
  public:
    void Sound(int key) override {
        if (!tone_) {
            tone_ = std::make_unique<ToneSounder>();
        }
        tone_->Sound(key);
    }

  private:
    std::unique_ptr<ToneSounder> tone_;
};

}  // namespace

bool CVoiceEditDlg::WideScreen(int surfaceWidth) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    return area.width() >= area.height() && area.width() >= surfaceWidth + kAddedWidth;
}

void CVoiceEditDlg::ArrangeParts(QVBoxLayout& layout) {
    // The original dialog keeps its size and place at the top left. What was added goes where
    // the screen has room: beside it on a wide screen, below it on a tall one; the song view
    // takes whatever space the window gives.
    if (WideScreen(m_pSurfaceArea->width())) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_pSurfaceArea, 0, Qt::AlignLeft | Qt::AlignTop);
        auto* added = new QVBoxLayout;
        added->setSpacing(0);
        added->addWidget(m_noteView, 1);
        added->addWidget(m_workbench, 0);
        row->addLayout(added, 1);
        layout.addLayout(row, 1);
    } else {
        layout.addWidget(m_pSurfaceArea, 0, Qt::AlignLeft | Qt::AlignTop);
        layout.addWidget(m_workbench, 0);
        layout.addWidget(m_noteView, 1);
    }
}

void CVoiceEditDlg::SetUpNoteEditor() {
    m_noteSounder = std::make_unique<LazyToneSounder>();
    // A child of the view, so that it goes before the view it filters the events of.
    m_noteEditor = new NoteEditor(*m_noteView, *m_noteSounder, m_noteView);
    m_noteEditor->setObjectName("noteEditor");
    connect(m_noteEditor, &NoteEditor::unsavedChanged, this, [this] { ShowTitle(); });
    connect(m_noteEditor, &NoteEditor::notesChanged, this, [this] { ShowEditedMusic(); });
    m_unsavedWork.Add(
        [this] { return m_noteEditor->Unsaved() ? tr("note edits not saved yet") : QString(); });
    connect(m_noteView, &NoteEditorView::playFromRequested, this,
            [this](double seconds) { Dispatch([this, seconds] { OnPlayFrom(seconds); }); });

    auto* menuBar = qobject_cast<QMenuBar*>(layout()->menuBar());
    QMenu* edit = menuBar->addMenu(tr("&Edit"));
    m_undoGroup = new QUndoGroup(this);
    m_undoGroup->addStack(&m_noteEditor->undoStack());
    m_undoGroup->setActiveStack(&m_noteEditor->undoStack());
    QAction* undo = m_undoGroup->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undoGroup->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    m_saveMusic = edit->addAction(tr("&Save the music data"));
    m_saveMusic->setShortcut(QKeySequence::Save);
    m_saveMusic->setEnabled(false);
    connect(m_saveMusic, &QAction::triggered, this,
            [this] { Dispatch([this] { OnSaveMusic(); }); });
    connect(m_noteEditor, &NoteEditor::unsavedChanged, m_saveMusic, &QAction::setEnabled);
    for (QAction* action : {undo, redo, m_saveMusic}) {
        // The shortcuts work wherever the focus is in the window.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void CVoiceEditDlg::SetNoteSounder(std::unique_ptr<NoteSounder> sounder) {
    m_noteEditor->SetSounder(*sounder);
    m_noteSounder = std::move(sounder);
}

void CVoiceEditDlg::SetPitchCurveCache(const std::string& folder) {
    m_noteView->SetCache(PitchCurveCache(folder));
}

std::string CVoiceEditDlg::DefaultPitchCurveCache() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath("pitch-curves")
        .toStdString();
}

void CVoiceEditDlg::OpenSongInNoteView(std::uint64_t dataBytes) {
    if (m_proposedSong !=
        std::pair<std::uint64_t, std::uint64_t>(m_songView->dataOffset(), dataBytes)) {
        EndBarProposal();
    }
    m_noteView->OpenSong(
        {m_paths.songPath, m_songView->dataOffset(), dataBytes, m_options.noiseLevel},
        double(dataBytes / 2) / kSongRate);
}

void CVoiceEditDlg::LoadNoteEditor() {
    try {
        m_noteEditor->Load(m_paths);
    } catch (const std::exception&) {
        // No music data yet, or none that belongs to count.bin: nothing to edit, nothing to say.
        m_noteEditor->Unload();
    }
    ShowEditedMusic();
}

void CVoiceEditDlg::ShowEditedMusic() {
    std::optional<PlacedMusic> music;
    if (const NoteModel* model = m_noteEditor->model()) {
        music = PlaceModelNotes(*model);
    }
    m_workbench->listenWithNotes().setEnabled(music.has_value() && !music->notes.empty());
    m_songView->SetMusic(std::move(music));
}

void CVoiceEditDlg::OnSaveMusic() {
    try {
        m_noteEditor->Save();
        ShowFeedback(tr("The music data is saved."));
    } catch (const InputError& error) {
        ShowMessageBox(this, QString::fromUtf8(error.what()), Tr(strings::kErrorCaption));
    }
}

bool CVoiceEditDlg::MayReplaceNoteEdits() {
    if (!m_noteEditor->Unsaved()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Create a music data"),
                    tr("The new music data replaces your note edits, which are not saved. "
                       "Create it anyway?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<ByteSource> CVoiceEditDlg::OpenForPlayback(const std::string& path) const {
    auto file = std::make_unique<FileByteSource>(path);
    if (m_playFromSample == 0 || path != m_paths.songPath) {
        return file;
    }
    const std::uint64_t dataBytes = std::uint64_t(m_songSamples) * 2;
    return std::make_unique<SongFromPoint>(std::move(file), m_songView->dataOffset(), dataBytes,
                                           m_playFromSample);
}

void CVoiceEditDlg::OnPlayFrom(double seconds) {
    if (!m_noteView->HasSong()) {
        return;
    }
    OnStop();
    m_playFromSample = std::uint64_t(std::clamp(seconds * kSongRate, 0.0, m_songSamples));
    try {
        StartPlayback(m_paths.songPath);
    } catch (...) {
        m_playFromSample = 0;
        throw;
    }
    m_playFromSample = 0;
}

void CVoiceEditDlg::SizeForScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize remembered =
        m_windowSettings != nullptr ? m_windowSettings->value(kSizeKey).toSize() : QSize();
    QSize size = remembered.isValid()
                     ? remembered
                     : kPreferredSize.boundedTo(QSize(int(area.width() * kShareOfScreen),
                                                      int(area.height() * kShareOfScreen)));
    // The style's frames count in the smallest size only once the parts are polished.
    for (QWidget* part : findChildren<QWidget*>()) {
        part->ensurePolished();
    }
    layout()->invalidate();
    layout()->activate();
    size = size.boundedTo(area.size()).expandedTo(layout()->totalMinimumSize());
    resize(size);
}

void CVoiceEditDlg::RememberSize() {
    if (m_windowSettings != nullptr) {
        m_windowSettings->setValue(kSizeKey, size());
    }
}

}  // namespace voxmelo
