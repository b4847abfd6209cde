// File > "Import a song...", dropping a recording, "Open work folder..." with the recent
// folders and the start-up offer when there is no work folder.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>

#include "app/recent_work_folders.h"
#include "app/startup_work_folder.h"
#include "app/work_folder_menu.h"
#include "app_harness.h"
#include "musicfiles/demo_work_folder.h"
#include "res/work_folder_texts.h"
#include "songimport/recording_decoder.h"
#include "workfiles/little_endian.h"

using namespace voxmelo;
using namespace voxmelo::testing;

namespace {

// Finds a File menu item whose text matches exactly, '&' characters included; the File menu is the
// menu of the menu bar's first action, and no match gives nullptr.
QAction* FileItem(CVoiceEditDlg& dialog, const char* text) {
    QMenu* file = dialog.findChild<QMenuBar*>()->actions().first()->menu();
    for (QAction* action : file->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

// Whether the file is a song as the companion reads it: 44.1 kHz, 16-bit mono PCM.
bool IsCompanionSong(const std::vector<std::uint8_t>& file) {
    // Reads the canonical 44-byte WAV header: format tag 1 (PCM) at byte 20, one channel at 22,
    // the sample rate at 24 and bits per sample at 34; a file of 44 bytes or fewer is never a
    // song.
    return file.size() > 44 && ReadLe16(file.data() + 20) == 1 && ReadLe16(file.data() + 22) == 1 &&
           ReadLe32(file.data() + 24) == 44100 && ReadLe16(file.data() + 34) == 16;
}

// Makes a two-second 440 Hz stereo sine at 48 kHz with sox, which picks the format from the file
// name's extension, so an import has to resample and mix down. If sox fails only a warning is
// logged and the path still comes back.
std::string Recording(const TempDir& dir, const std::string& name) {
    const std::string path = dir.File(name);
    const std::string command = "sox -n -r 48000 -c 2 " + path + " synth 2 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        qWarning("sox failed");
    }
    return path;
}

}  // namespace

// Each test builds its own work roots, dialog and WorkFolderMenu; only the config dir, settings,
// recent list, choosers and clock are fields, and init resets them.
class WorkFolderTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before any QSettings is made, so every settings file lands in configDir_.
    void initTestCase() {
        // Nothing may touch the user's own settings.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configDir_.path().string()));
    }

    // A new QSettings on the temp ini, cleared, so the recent list starts empty in every test; the
    // choosers are emptied so one test's answers can't reach the next.
    void init() {
        settings_ = std::make_unique<QSettings>(
            QString::fromStdString(configDir_.File("recent.ini")), QSettings::IniFormat);
        settings_->clear();
        recent_ = std::make_unique<RecentWorkFolders>(*settings_);
        answers_ = {};
    }

    // A recording above full scale is lowered to fit; the dialog says so with the news.
    void importedRecordingThatWasLoweredSaysSo() {
        WorkRoot root;
        TempDir files;
        const std::string hot = files.File("hot.wav");
        // ffmpeg writes a 32-bit float WAV whose sine has amplitude 2, twice full scale: 20 ×
        // log10(2) ≈ 6.02 dB, the figure the news must give for both the peak and the lowering.
        QCOMPARE(std::system(("ffmpeg -nostdin -loglevel error -f lavfi -i "
                              "'aevalsrc=2*sin(440*2*PI*t):s=44100:d=2' -c:a pcm_f32le " +
                              hot)
                                 .c_str()),
                 0);
        answers_.recording = [&](QWidget*) { return QString::fromStdString(hot); };
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        ModalAnswerer answerer;
        FileItem(*dialog, strings::kImportSongItem)->trigger();

        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        QVERIFY(answerer.boxes[0].text.contains("still belong to the previous song"));
        QVERIFY(
            answerer.boxes[0].text.contains(QString::fromStdString(
                hot + ": peaks 6.02 dB above full scale; lowered by 6.02 dB so that nothing is "
                      "clipped")));
    }

    void importedRecordingBecomesTheSongAndTheDialogReopens() {
        WorkRoot root;
        TempDir files;
        answers_.recording = [&](QWidget*) {
            // The chooser makes the recording only when the import asks for it.
            return QString::fromStdString(Recording(files, "take.flac"));
        };
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        const auto beats = root.Read(root.paths.beatPath);
        ModalAnswerer answerer;
        FileItem(*dialog, strings::kImportSongItem)->trigger();

        QVERIFY(IsCompanionSong(root.Read(root.paths.songPath)));
        // Two seconds of 44100 samples at 2 bytes, one channel, after the 44-byte header: 44 +
        // 176400 bytes.
        QCOMPARE(root.Read(root.paths.songPath).size(), std::size_t(44 + 2 * 2 * 44100));
        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        QVERIFY(answerer.boxes[0].text.contains("still belong to the previous song"));
        // The beat file is compared with the copy read before the import.
        QCOMPARE(root.Read(root.paths.beatPath), beats);  // kept until the next creation
        // The next root is the same folder, and the dialog is closed, so it can be opened again on
        // the new song.
        QCOMPARE(menu.NextRoot(), std::optional<std::string>(root.root()));
        QVERIFY(!dialog->isVisible());
    }

    void recordingThatIsNoSoundIsReportedAndChangesNothing() {
        WorkRoot root;
        TempDir files;
        const std::string text = files.File("notes.txt");
        // A two-byte text file is picked, which the import must turn down.
        WriteBytes(text, {'n', 'o'});
        answers_.recording = [&](QWidget*) { return QString::fromStdString(text); };
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        const auto song = root.Read(root.paths.songPath);
        ModalAnswerer answerer;
        FileItem(*dialog, strings::kImportSongItem)->trigger();

        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        // The message must be exactly the path, the refusal and the list in kFormatsRead; the song
        // file, the next root and the open window must stay as they were.
        QCOMPARE(
            answerer.boxes[0].text,
            QString::fromStdString(text + ": not a recording this program can read (it reads " +
                                   voxmelo::kFormatsRead + ")"));
        QCOMPARE(root.Read(root.paths.songPath), song);
        QVERIFY(!menu.NextRoot());
        QVERIFY(dialog->isVisible());
    }

    void droppedRecordingIsImported() {
        WorkRoot root;
        TempDir files;
        const std::string recording = Recording(files, "dropped.ogg");
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        ModalAnswerer answerer;
        QMimeData mime;
        // The drop carries the file as a local URL, and the test checks the dialog accepts the
        // drag-enter before it sends the drop.
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(recording))});
        const QPoint at = dialog->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &drop);
        // The import follows the drop, so NextRoot is polled until it is set.
        QTRY_VERIFY(menu.NextRoot().has_value());
        QVERIFY(IsCompanionSong(root.Read(root.paths.songPath)));
    }

    void openedWorkFolderIsRememberedAndOfferedAgain() {
        WorkRoot root;
        WorkRoot other;
        answers_.folder = [&](QWidget*, const QString&) {
            return QString::fromStdString(other.root());
        };
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        FileItem(*dialog, strings::kOpenWorkFolderItem)->trigger();
        // Opening through the chooser sets the next root and puts the folder first in the recent
        // list.
        QCOMPARE(menu.NextRoot(), std::optional<std::string>(other.root()));
        QCOMPARE(recent_->List().value(0), QString::fromStdString(other.root()));

        // The next dialog offers it under the recent folders, and opens it from there.
        auto next = StartDialog(root, clock_);
        WorkFolderMenu nextMenu(*next, root.root(), *recent_, answers_);
        QMenu* recentMenu = FileItem(*next, strings::kRecentWorkFoldersMenu)->menu();
        QVERIFY(recentMenu->isEnabled());
        QCOMPARE(recentMenu->actions().value(0)->text(), QString::fromStdString(other.root()));
        recentMenu->actions().value(0)->trigger();
        QCOMPARE(nextMenu.NextRoot(), std::optional<std::string>(other.root()));
    }

    void openingAFolderWithoutWorkFoldersOffersToCreateOne() {
        WorkRoot root;
        TempDir plain;
        const std::string gone = plain.File("gone");
        auto dialog = StartDialog(root, clock_);
        WorkFolderMenu menu(*dialog, root.root(), *recent_, answers_);
        ModalAnswerer answerer;  // answers Yes

        // The gone path is remembered first, so its removal from the list can be checked.
        recent_->Remember(QString::fromStdString(gone));
        menu.OpenWorkFolder(QString::fromStdString(gone));
        QCOMPARE(answerer.boxes.back().text,
                 QString::fromStdString(gone) +
                     " no longer exists, so it is gone from Recent work folders: open another "
                     "with File > Open work folder...");
        QVERIFY(!recent_->List().contains(QString::fromStdString(gone)));
        QVERIFY(!menu.NextRoot());

        // An existing folder with no work folder in it: the offer to create one is answered Yes,
        // so the work folder's files, clickPath included, are made in place and it becomes the
        // next root.
        menu.OpenWorkFolder(QString::fromStdString(plain.path().string()));
        QVERIFY(answerer.boxes.back().text.contains("holds no work folder"));
        QVERIFY(HoldsWorkFolder(plain.path().string()));
        QVERIFY(std::filesystem::exists(BuildWorkPaths(plain.path().string()).clickPath));
        QCOMPARE(menu.NextRoot(), std::optional<std::string>(plain.path().string()));
    }

    // An import into a folder without taps or music data says nothing of a previous song.
    void importIntoAFreshFolderSaysWhatToDoNext() {
        TempDir place;
        const std::string fresh = place.File("fresh");
        WriteEmptyWorkFolder(fresh);
        TempDir files;
        answers_.recording = [&](QWidget*) {
            return QString::fromStdString(Recording(files, "take.flac"));
        };
        WorkRoot unused;
        auto dialog = StartDialog(unused, clock_);
        // The menu, not the dialog, is given the fresh folder, which holds neither taps nor music
        // data; the dialog runs on an unused root.
        WorkFolderMenu menu(*dialog, fresh, *recent_, answers_);
        ModalAnswerer answerer;
        FileItem(*dialog, strings::kImportSongItem)->trigger();
        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        QVERIFY(!answerer.boxes[0].text.contains("previous song"));
        QVERIFY(answerer.boxes[0].text.contains("Next: display its wave"));
    }

    void startUpWithoutAWorkFolderOffersTheChoices() {
        TempDir place;
        const std::string missing = place.File("drive_c");
        // Not there yet: creating makes it.
        const std::string created = place.File("new-songs");
        const std::string empty = place.File("empty");
        std::filesystem::create_directory(empty);
        answers_.folder = [&](QWidget*, const QString&) { return QString::fromStdString(empty); };
        answers_.newFolder = [&](QWidget*) { return QString::fromStdString(created); };
        // Answers to the start-up question in order: Choose first, then Create.
        std::vector<StartupChoice> choices = {StartupChoice::kChoose, StartupChoice::kCreate};
        std::vector<QString> lastRoots;
        // Plays the start-up question: checks it is asked about the missing root, records the last
        // folder offered and hands out the next choice. QCOMPARE returns from its function, so it
        // sits in an inner void lambda.
        const auto ask = [&](const QString& root, const QString& last) {
            [&] { QCOMPARE(root, QString::fromStdString(missing)); }();
            lastRoots.push_back(last);
            const StartupChoice choice = choices.front();
            choices.erase(choices.begin());
            return choice;
        };
        ModalAnswerer answerer;
        // An empty folder chosen is refused and asked again; created, it becomes a work folder.
        QCOMPARE(ChooseStartupWorkFolder(missing, *recent_, answers_, ask),
                 std::optional<std::string>(created));
        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        QVERIFY(HoldsWorkFolder(created));
        QCOMPARE(recent_->List().value(0), QString::fromStdString(created));
        // The recent list was emptied in init, so both questions were offered no last folder.
        QCOMPARE(lastRoots, (std::vector<QString>{QString(), QString()}));

        // Next time the recent folder can be opened at once, or the user can quit.
        choices = {StartupChoice::kOpenLast};
        // OpenLast returns the head of the recent list, now the created folder, which the question
        // was also offered as last; Quit returns no folder.
        QCOMPARE(ChooseStartupWorkFolder(missing, *recent_, answers_, ask),
                 std::optional<std::string>(created));
        QCOMPARE(lastRoots.back(), QString::fromStdString(created));
        choices = {StartupChoice::kQuit};
        QVERIFY(!ChooseStartupWorkFolder(missing, *recent_, answers_, ask));
    }

    // Each row queues a zero-delay timer that fires once the message box's own event loop runs,
    // finds the active modal box, checks it has four buttons and clicks the one with the row's
    // text; the Open button's text is built from the last folder passed in.
    void startUpQuestionHasAButtonForEveryChoice() {
        const struct {
            const char* button;
            StartupChoice choice;
        } rows[] = {{strings::kChooseButton, StartupChoice::kChoose},
                    {strings::kCreateButton, StartupChoice::kCreate},
                    {strings::kQuitButton, StartupChoice::kQuit},
                    {"Open /songs/last", StartupChoice::kOpenLast}};
        for (const auto& row : rows) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                QCOMPARE(box->buttons().size(), 4);
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QString::fromUtf8(row.button)) {
                        button->click();
                    }
                }
            });
            // The call blocks in the box until the timer's click, then must return that button's
            // choice.
            QCOMPARE(MessageBoxQuestion()("/home/x/.wine/drive_c", "/songs/last"), row.choice);
        }
    }

  private:
    // Temp dir that XDG_CONFIG_HOME points at and that holds recent.ini.
    TempDir configDir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<RecentWorkFolders> recent_;
    // Choosers handed to every menu and to ChooseStartupWorkFolder; each test fills only the
    // recording, folder or newFolder answers it needs.
    WorkFolderChoosers answers_;
    FakeTapClock clock_;
};

QTEST_MAIN(WorkFolderTest)
#include "work_folder_test.moc"
