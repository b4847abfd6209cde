// Every way of closing the window or opening another song asks before it drops taps that no
// creation has used (and whatever else a part adds as unsaved work), with No as the default.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QtTest/QTest>
#include <cstdlib>
#include <map>

#include "app/recent_work_folders.h"
#include "app/work_folder_menu.h"
#include "app_harness.h"
#include "res/control_ids.h"
#include "res/work_folder_texts.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Finds a File menu item by its text with every '&' taken out, so mnemonic markers don't count;
// the File menu is the menu of the menu bar's first action, and nullptr comes back when no item
// matches.
QAction* FileItem(CVoiceEditDlg& dialog, const char* text) {
    QMenu* file = dialog.findChild<QMenuBar*>()->actions().first()->menu();
    for (QAction* action : file->actions()) {
        if (action->text().remove('&') == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Drives one dialog per row through each way of closing the window or replacing the song, with a
// fresh work root, recent list and WorkFolderMenu built in init and torn down in cleanup.
class UnsavedWorkTest : public QObject {
    Q_OBJECT

  private:
    TempDir configDir_;
    TempDir files_;
    // Path of the WAV made once by initTestCase; both the recording chooser and the drop hand it
    // over.
    std::string recording_;
    // Fake clock whose now the tests set before each click or key, so the taps get fixed times.
    FakeTapClock clock_;
    std::unique_ptr<WorkRoot> root_;
    // Second work folder: remembered in init as the only recent folder and returned by the folder
    // chooser, so both ways of opening a folder have somewhere to go.
    std::unique_ptr<WorkRoot> other_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<RecentWorkFolders> recent_;
    std::unique_ptr<CVoiceEditDlg> dialog_;
    std::unique_ptr<WorkFolderMenu> menu_;
    // Exit code passed to the dialog's process-exit hook, set instead of ending the test process;
    // reset in init.
    std::optional<int> exited_;

    // Three taps in a listening of the song, not used by any creation.
    void TapThree() {
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        // The clock reads 1000 when the listening starts and 1500, 2000 and 2500 at each Space, so
        // the three taps are 500 apart.
        clock_.now = 1000;
        ClickItem(*dialog_, IDC_LISTEN);
        for (std::int32_t at : {1500, 2000, 2500}) {
            clock_.now = at;
            QTest::keyClick(dialog_.get(), Qt::Key_Space);
        }
        ClickItem(*dialog_, IDC_STOP);
        // Records a failure if the dialog does not show exactly three taps, which every later
        // check in the row counts on.
        QCOMPARE(TapsShown(*dialog_), 3);
    }

    // Drops work the way the row names; returns the caption its question should carry.
    QString Drop(const QString& way) {
        // Each branch performs one way and returns the caption its question must carry: Close for
        // the window's own close paths, Exit for the exit paths, and the menu item's name for
        // opening or importing.
        if (way == "close box") {
            dialog_->close();
            return "Close";
        }
        if (way == "Enter") {
            QTest::keyClick(dialog_.get(), Qt::Key_Return);
            return "Close";
        }
        if (way == "File > Exit") {
            FileItem(*dialog_, "Exit")->trigger();
            return "Exit";
        }
        // The File menu's keys, as a desktop program has them.
        const std::map<QString, std::pair<Qt::Key, QString>> keys = {
            {"Ctrl+Q", {Qt::Key_Q, "Exit"}},
            {"Ctrl+O", {Qt::Key_O, "Open work folder"}},
            {"Ctrl+I", {Qt::Key_I, "Import a song"}},
        };
        if (const auto key = keys.find(way); key != keys.end()) {
            // A window shortcut fires only in the active window, so the dialog is activated and
            // awaited first. QVERIFY returns from the function it sits in, and Drop returns a
            // QString, so it goes in a void lambda called at once; a failure there is recorded
            // while Drop carries on.
            dialog_->activateWindow();
            [&] { QVERIFY(QTest::qWaitForWindowActive(dialog_.get())); }();
            QTest::keyClick(dialog_.get(), key->second.first, Qt::ControlModifier);
            return key->second.second;
        }
        if (way == "Open work folder") {
            FileItem(*dialog_, strings::kOpenWorkFolderItem)->trigger();
            return "Open work folder";
        }
        // Triggers the first entry of the recent submenu, which init filled with other_'s root
        // alone; opening from there asks under the Open work folder caption.
        if (way == "Recent work folder") {
            FileItem(*dialog_, strings::kRecentWorkFoldersMenu)
                ->menu()
                ->actions()
                .value(0)
                ->trigger();
            return "Open work folder";
        }
        if (way == "Import a song") {
            FileItem(*dialog_, strings::kImportSongItem)->trigger();
            return "Import a song";
        }
        // Any other way, here the Drop a recording row, sends a drag-enter and then a drop
        // carrying recording_ as a local file URL to the window's centre.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(recording_))});
        const QPoint at = dialog_->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &drop);
        return "Import a song";
    }

    // Whether the row's way went on: the window closed (or the process was to exit).
    bool WentOn() { return !dialog_->isVisible() || exited_.has_value(); }

  private slots:
    // Points XDG_CONFIG_HOME at a temp dir before any settings are made, and builds a two-second
    // 440 Hz sine as a 44.1 kHz mono 16-bit WAV with sox; the whole case fails if sox is missing
    // or fails.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configDir_.path().string()));
        recording_ = files_.File("take.wav");
        const std::string command =
            "sox -n -r 44100 -c 1 -b 16 " + recording_ + " synth 2 sine 440 2>/dev/null";
        QVERIFY(std::system(command.c_str()) == 0);
    }
    // Each row starts from new folders and an emptied recent list, so no row sees another's taps,
    // song or remembered folders. The choosers answer the file and folder dialogs without showing
    // them, and the exit hook is set before the menu is built on the dialog.
    void init() {
        root_ = std::make_unique<WorkRoot>();
        root_->WriteNoRhythm();
        other_ = std::make_unique<WorkRoot>();
        settings_ = std::make_unique<QSettings>(
            QString::fromStdString(configDir_.File("recent.ini")), QSettings::IniFormat);
        settings_->clear();
        recent_ = std::make_unique<RecentWorkFolders>(*settings_);
        recent_->Remember(QString::fromStdString(other_->root()));
        WorkFolderChoosers choosers;
        choosers.recording = [this](QWidget*) { return QString::fromStdString(recording_); };
        choosers.folder = [this](QWidget*, const QString&) {
            return QString::fromStdString(other_->root());
        };
        dialog_ = StartDialog(*root_, clock_);
        exited_.reset();
        dialog_->SetProcessExit([this](int code) { exited_ = code; });
        menu_ = std::make_unique<WorkFolderMenu>(*dialog_, root_->root(), *recent_, choosers);
    }
    void cleanup() {
        // Tears down in reverse of init: the menu was built from the dialog and the recent list,
        // and the recent list from the settings, so each goes before what it was built from.
        menu_.reset();
        dialog_.reset();
        recent_.reset();
        settings_.reset();
        other_.reset();
        root_.reset();
    }

    // Ten ways, each answered No and then Yes, make twenty rows named like "Ctrl+O, Yes".
    void everyWayThatDropsTapsAsksFirst_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("yes");
        for (const char* way :
             {"close box", "Enter", "File > Exit", "Ctrl+Q", "Open work folder", "Ctrl+O",
              "Recent work folder", "Import a song", "Ctrl+I", "Drop a recording"}) {
            QTest::newRow(qPrintable(QString(way) + ", No")) << QString(way) << false;
            QTest::newRow(qPrintable(QString(way) + ", Yes")) << QString(way) << true;
        }
    }
    void everyWayThatDropsTapsAsksFirst() {
        QFETCH(QString, way);
        QFETCH(bool, yes);
        TapThree();
        // Song bytes before the question, so a No can be shown to leave the file as it was.
        const auto song = root_->Read(root_->paths.songPath);
        ModalAnswerer answerer;
        answerer.answerNo = !yes;
        const QString action = Drop(way);

        // A drop is imported once the drop is over.
        QTRY_VERIFY(!answerer.boxes.empty());
        const ModalAnswerer::Box& question = answerer.boxes.front();
        QCOMPARE(question.caption, action);
        QVERIFY2(question.text.contains("3 taps not used for music data yet"),
                 qPrintable(question.text));
        QCOMPARE(question.defaultButton, QString("No"));
        if (!yes) {
            // Nothing happened: the window, its taps and the song are as they were.
            QTest::qWait(20);
            // The short wait before this lets any work queued after the answer run, so a box or
            // change made late would still be caught.
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QVERIFY(!WentOn());
            QVERIFY(!menu_->NextRoot());
            QCOMPARE(TapsShown(*dialog_), 3);
            QCOMPARE(root_->Read(root_->paths.songPath), song);
            return;
        }
        // QTRY_VERIFY keeps running the event loop until the window closes or the exit hook fires,
        // up to its timeout.
        QTRY_VERIFY(WentOn());
        // Asked once, however many steps the way takes.
        for (std::size_t i = 1; i < answerer.boxes.size(); ++i) {
            QVERIFY(!answerer.boxes[i].text.contains("taps not used"));
        }
    }

    // Taps that a creation has used no longer count: after the creation, closing asks nothing, so
    // the count stays at the one question the second listening raised.
    void tapsACreationUsedAreNotAskedAbout() {
        TapThree();
        ModalAnswerer answerer;
        clock_.now = 3000;
        ClickItem(*dialog_, IDC_LISTEN);  // asks, and starts afresh
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        // Four taps 2000 apart after the listening that started at 3000, which the creation then
        // uses.
        for (std::int32_t at : {3500, 5500, 7500, 9500}) {
            clock_.now = at;
            QTest::keyClick(dialog_.get(), Qt::Key_Space);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        dialog_->close();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(!dialog_->isVisible());
    }

    // The note editor's unsaved edits plug in beside the taps: one question names both.
    void anotherPartsUnsavedWorkIsNamedInTheSameQuestion() {
        bool edited = true;
        // The callback names unsaved work while edited is true and returns an empty string once it
        // isn't; with no taps yet, the close asks only about the note edits and, answered No,
        // leaves the window open.
        dialog_->Unsaved().Add([&] { return edited ? QString("unsaved note edits") : QString(); });
        ModalAnswerer answerer;
        answerer.answerNo = true;
        dialog_->close();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(answerer.boxes[0].text.contains("unsaved note edits"));
        QVERIFY(dialog_->isVisible());

        TapThree();
        // The listening inside TapThree adds no box here, so this trigger raises the second box,
        // which must name both the note edits and the taps.
        FileItem(*dialog_, strings::kOpenWorkFolderItem)->trigger();
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        QVERIFY(answerer.boxes[1].text.contains("unsaved note edits"));
        QVERIFY(answerer.boxes[1].text.contains("3 taps"));

        // With the callback silent and Yes answered, only one box is allowed across the new
        // listening and the close, and the window must end up closed.
        edited = false;
        answerer.answerNo = false;
        answerer.boxes.clear();
        ClickItem(*dialog_, IDC_LISTEN);  // a listening drops the taps it replaces
        ClickItem(*dialog_, IDC_STOP);
        dialog_->close();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(!dialog_->isVisible());
    }
};

// Builds the application object and runs every private slot, data rows included, as the test.
QTEST_MAIN(UnsavedWorkTest)
#include "unsaved_work_test.moc"
