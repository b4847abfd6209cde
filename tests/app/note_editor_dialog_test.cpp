// The song view and the note editor in the window: where they sit on laptop, desktop and
// portrait screens, the window's size remembered, the Edit menu and the title's mark, the
// question before a creation or a close drops unsaved edits, "Listen ... with notes" playing
// the notes as edited, and a double click playing from its point.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtTest/QTest>

#include "analysis/create_music.h"
#include "app_harness.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "notemodel/placed_model.h"
#include "practice/notes_practice.h"
#include "res/control_ids.h"
#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Records each key the dialog asks it to sound, in order, and plays nothing. StartAndEdit gives it
// to the dialog and keeps a raw pointer to it in heard_.
class HeardKeys final : public NoteSounder {
  public:
    void Sound(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

// Finds the Edit menu by its exact title "&Edit" and returns the item whose text, with '&'
// removed, equals text. Returns nullptr if the menu or the item is missing.
QAction* EditItem(CVoiceEditDlg& dialog, const QString& text) {
    for (QAction* menu : dialog.findChild<QMenuBar*>()->actions()) {
        if (menu->text() == "&Edit") {
            for (QAction* action : menu->menu()->actions()) {
                if (action->text().remove('&') == text) {
                    return action;
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

// Before each test, init creates music data in a fresh work root. Each test then starts its own
// dialog, and cleanup destroys the dialog before the root it was started on.
class NoteEditorDialogTest : public QObject {
    Q_OBJECT

  private:
    // Holds the window's settings file and the notes practice file.
    TempDir scratch_;
    FakeTapClock clock_;
    std::unique_ptr<WorkRoot> root_;
    std::unique_ptr<CVoiceEditDlg> dialog_;
    // Not owned: the dialog owns the sounder, so this pointer is valid only while dialog_ lives.
    HeardKeys* heard_ = nullptr;

    // Both helpers dereference findChild at once, so they need a started dialog that has these
    // children.
    NoteEditorView& View() { return *dialog_->findChild<NoteEditorView*>(); }
    NoteEditor& Editor() { return *dialog_->findChild<NoteEditor*>(); }
    // Reads the bytes of the notes file on disk, so the tests can tell whether saving wrote
    // anything.
    std::vector<std::uint8_t> Notes() { return root_->Read(root_->paths.notesPath); }

    // The window on a root with music data, the song displayed, the first note one semitone up.
    void StartAndEdit() {
        dialog_ = StartDialog(*root_, clock_);
        // The raw pointer is taken before the sounder is moved into the dialog.
        auto heard = std::make_unique<HeardKeys>();
        heard_ = heard.get();
        dialog_->SetNoteSounder(std::move(heard));
        dialog_->SetNotesPracticePath(scratch_.File("notes-practice.wav"));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QVERIFY(Editor().HasMusic());
        // The view needs focus, or the Up key would go to another widget.
        View().setFocus();
        Editor().Select(0, 1);
        QTest::keyClick(&View(), Qt::Key_Up);
        // Until this edit, nothing is unsaved.
        QVERIFY(Editor().Unsaved());
    }

  private slots:
    void init() {
        root_ = std::make_unique<WorkRoot>();
        CreationObserver observer;
        // The music data is made by the analysis code directly, before any dialog exists. Every
        // test therefore starts with notes on disk for the editor to show.
        CreateMusicData(RequestForWorkFolder(root_->paths, 44), observer);
    }
    // The dialog is destroyed first, because it was started on the root's folder.
    void cleanup() {
        dialog_.reset();
        root_.reset();
    }

    void fitsTheScreenWithTheOriginalControlsInPlace() {
        dialog_ = StartDialog(*root_, clock_);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect window = dialog_->frameGeometry();
        QWidget* surface = dialog_->GetDlgItem(IDC_STOP)->parentWidget();
        const QRect original = QRect(surface->mapTo(dialog_.get(), QPoint(0, 0)), surface->size());
        const QRect view = QRect(View().mapTo(dialog_.get(), QPoint(0, 0)), View().size());
        // The layout depends on the screen the test runs on, so the sizes are logged to explain a
        // failure.
        qInfo("screen %dx%d, window %dx%d", area.width(), area.height(), window.width(),
              window.height());
        // The original controls at the top left, below the menu bar, at their size.
        QCOMPARE(original.left(), 0);
        QCOMPARE(original.top(), dialog_->findChild<QMenuBar*>()->height());
        // A fixed size: the minimum size equals the maximum size.
        QCOMPARE(surface->minimumSize(), surface->maximumSize());
        // The view never overlaps the original controls, whichever layout the screen gets.
        QVERIFY(!view.intersects(original));
        // Wide: a landscape screen with room for the song view beside the original controls.
        if (area.width() >= area.height() && area.width() >= original.width() + 440) {
            // Beside them, as tall as the window allows.
            QVERIFY(view.left() >= original.right());
            // A landscape screen is wide when it is at least 440 pixels wider than the original
            // controls.
            QVERIFY(view.height() > original.height() / 2);
        } else {
            // On a narrow or portrait screen the view goes below the original controls, at least
            // as wide as they are.
            QVERIFY(view.top() >= original.bottom());
            QVERIFY(view.width() >= original.width());
        }
        // The window must fit the available area only when that area is at least 40 pixels taller
        // than the window's minimum height.
        if (area.height() >= dialog_->minimumHeight() + 40) {
            QVERIFY(area.contains(window));
        }
        // On a 1366 by 768 laptop screen the window must be no more than 700 pixels tall.
        if (area.size() == QSize(1366, 768)) {
            QVERIFY(window.height() <= 700);
        }
        // The view must be tall enough for the ruler, the envelope and 3 pixels for each key step
        // from the lowest key to the highest.
        QVERIFY(view.height() >=
                NoteEditorView::kRulerHeight + NoteEditorView::kEnvelopeHeight +
                    3 * (NoteEditorView::kHighestKey - NoteEditorView::kLowestKey));
    }

    // A first window is resized and closed, and a second window built on the same settings must
    // come back at that size.
    void remembersTheWindowsSize() {
        QSettings settings(QString::fromStdString(scratch_.File("settings.ini")),
                           QSettings::IniFormat);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        auto first = std::make_unique<CVoiceEditDlg>(root_->root(), clock_, SilentDevice());
        first->UseWindowSettings(settings);
        first->InitDialog();
        // 20 pixels more each way than the first window's starting size.
        const QSize wanted = first->size() + QSize(20, 20);
        first->resize(wanted);
        QCOMPARE(first->size(), wanted);
        // The size must be in the settings by the time the first window is closed and destroyed.
        first->close();
        first.reset();
        CVoiceEditDlg second(root_->root(), clock_, SilentDevice());
        second.UseWindowSettings(settings);
        second.InitDialog();
        // The remembered size is bounded by the screen's available area and then raised to the
        // second window's minimum. A size larger than the screen comes back clipped to it.
        QCOMPARE(second.size(), wanted.boundedTo(area.size()).expandedTo(second.minimumSize()));
        second.close();
    }

    void editsMarkTheTitleAndSavingWritesTheFiles() {
        // These are the notes on disk before any edit, for comparison after each save.
        const auto before = Notes();
        StartAndEdit();
        QVERIFY(dialog_->windowTitle().startsWith("* "));
        // The edit sounded exactly one key, and it is the first note's key after the edit.
        QCOMPARE(heard_->keys, std::vector<int>{Editor().model()->notes()[0].key});
        // The Save item is enabled while edits are unsaved, but nothing is written until the user
        // saves.
        QAction* save = EditItem(*dialog_, "Save the music data");
        QVERIFY(save->isEnabled());
        QCOMPARE(Notes(), before);
        // Ctrl+S, the standard Save shortcut, is sent to the window.
        QTest::keySequence(dialog_.get(), QKeySequence::Save);
        QVERIFY(Notes() != before);
        // After saving, the unsaved mark leaves the title and the Save item is disabled.
        QVERIFY(!dialog_->windowTitle().startsWith("* "));
        QVERIFY(!save->isEnabled());
        QCOMPARE(Feedback(*dialog_), QString("The music data is saved."));
        // Ctrl+Z from anywhere in the window takes the edit back; saving again restores the files.
        // The line below stops saying "saved" once the title marks unsaved edits again.
        dialog_->GetDlgItem(IDC_LISTEN)->setFocus();
        QTest::keySequence(dialog_.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(dialog_->windowTitle().startsWith("* "));
        QCOMPARE(Feedback(*dialog_), QString("The music data has edits not saved yet."));
        // Redo and then undo again tests both shortcuts and ends at the unedited notes. Saving
        // then writes the same bytes as before.
        QTest::keySequence(dialog_.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QTest::keySequence(dialog_.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        save->trigger();
        QCOMPARE(Notes(), before);
    }

    void listeningWithNotesPlaysTheNotesAsEdited() {
        StartAndEdit();
        // Listen with notes writes the practice file to the path that StartAndEdit set.
        dialog_->findChild<QPushButton*>("listenWithNotes")->click();
        // The expected practice file is built from the song and the editor's current model, edit
        // included, and must match the written file byte for byte.
        const FileByteSource song(root_->paths.songPath);
        MemoryByteSink edited;
        WriteNotesPractice(song, PlaceModelNotes(*Editor().model()), edited);
        QCOMPARE(ReadBytes(scratch_.File("notes-practice.wav")), edited.bytes());
        // A practice file built from the notes on disk differs from it, which shows that the
        // unsaved edit is what was played.
        MemoryByteSink onDisk;
        WriteNotesPractice(song, LoadPlacedMusic(root_->paths), onDisk);
        QVERIFY(onDisk.bytes() != edited.bytes());
    }

    void aCreationOrACloseAsksBeforeItDropsTheEdits() {
        StartAndEdit();
        const auto notes = Notes();
        {
            ModalAnswerer answerer;
            // Answering No must leave both the files and the edits as they were.
            answerer.answerNo = true;
            ClickItem(*dialog_, IDC_CREATE_MUSIC);
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            // No is the default button, so pressing Enter does not drop the edits.
            QCOMPARE(answerer.boxes[0].defaultButton, QString("No"));
            QVERIFY(answerer.boxes[0].text.contains("note edits"));
            QCOMPARE(Notes(), notes);
            QVERIFY(Editor().Unsaved());
        }
        {
            ModalAnswerer answerer;
            answerer.answerNo = true;
            // The question comes before the close. With No, the window stays open.
            dialog_->close();
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QVERIFY(answerer.boxes[0].text.contains("note edits not saved yet"));
            QVERIFY(dialog_->isVisible());
        }
        {
            // Yes: the creation writes new music data, which the editor shows afresh.
            ModalAnswerer answerer;
            ClickItem(*dialog_, IDC_CREATE_MUSIC);
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QVERIFY(!Editor().Unsaved());
            // The undo stack is empty after the creation, so Ctrl+Z cannot bring back an edit to
            // the old notes.
            QCOMPARE(Editor().undoStack().count(), 0);
            QVERIFY(!dialog_->windowTitle().startsWith("* "));
        }
    }

    // A double click on the envelope at 6 seconds starts playback there. The cursor and the time
    // played must both start from that point.
    void aDoubleClickPlaysTheSongFromThere() {
        dialog_ = StartDialog(*root_, clock_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        const double at = 6.0;
        // XOf gives a fractional x, which int() truncates. The y is the middle of the envelope's
        // rectangle.
        const QPoint point(int(View().XOf(at)), View().EnvelopeRect().center().y());
        QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, point);
        // The device is already open right after the double click. The cursor may appear later, so
        // QTRY_VERIFY waits for it.
        QVERIFY(SilentDevice().IsOpen());
        QTRY_VERIFY(View().cursor().has_value());
        const double cursor = *View().cursor();
        // Truncating x can move the point back by up to one pixel's worth of seconds, so that much
        // plus 0.01 is allowed.
        QVERIFY2(std::abs(cursor - at) < View().axis().SecondsPerPixel() + 0.01,
                 qPrintable(QString::number(cursor)));
        const QString played = PanelLabel(*dialog_, "playTime").text();
        // The time played counts from the point too.
        QVERIFY2(played.startsWith("0:05.9") || played.startsWith("0:06.0"), qPrintable(played));
        // Stop closes the playback before cleanup destroys the dialog.
        ClickItem(*dialog_, IDC_STOP);
    }
};

QTEST_MAIN(NoteEditorDialogTest)
#include "note_editor_dialog_test.moc"
