// "Create a music data" and the hidden merge tool, run from the dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QtTest/QTest>
#include <chrono>
#include <deque>
#include <filesystem>

#include "analysis/create_music.h"
#include "app_harness.h"
#include "merge/merge_channels.h"
#include "res/control_ids.h"
#include "workfiles/work_folder_lock.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Records what one file dialog showed when the merge command opened it, so the captions, filters,
// default suffix and accept mode can be checked after all the dialogs have closed.
struct FileDialogSeen {
    QString caption;
    QStringList filters;
    QString suffix;
    QFileDialog::AcceptMode mode;
};

}  // namespace

// Qt Test case for the create-music command and the hidden merge button. root_, clock_, dialog_
// and answerer_ come from the DialogCase base, and init and cleanup prepare and release them
// around each test slot.
class CreationTest : public QObject, protected DialogCase {
    Q_OBJECT

  private:
    // Starts on the demo folder, whose count.bin holds a rhythm, and displays the song.
    void StartAndDisplay() {
        dialog_ = StartDialog(*root_, clock_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
    }

  private slots:
    // Qt Test calls init before each test slot and cleanup after it, so every slot starts from
    // what SetUpCase prepares.
    void init() { SetUpCase(); }
    void cleanup() { TearDownCase(); }

    // Runs the command-line tool on a separate WorkRoot, then runs the dialog's command on root_,
    // and compares the four output files byte for byte.
    void createsWhatTheCommandLineToolCreates() {
        WorkRoot byTool;
        QProcess tool;
        tool.start(VOXMELO_CLI,
                   {"create", "--quiet", "--root", QString::fromStdString(byTool.root())});
        // The tool gets up to 120000 ms to finish. A timeout fails the test before the exit code
        // is read.
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);

        StartAndDisplay();
        // Rhythm listening stays disabled until a creation succeeds. The click must enable it
        // without any message box and must leave no override cursor set.
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        QVERIFY(ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Pointers to WorkPaths members let one loop pick the same field from root_->paths and
        // byTool.paths. The non-empty check stops two missing files from comparing equal.
        for (auto file : {&WorkPaths::mixPath, &WorkPaths::beatPath, &WorkPaths::notesPath,
                          &WorkPaths::octavePath}) {
            const auto made = root_->Read(root_->paths.*file);
            QVERIFY(!made.empty());
            QVERIFY2(made == byTool.Read(byTool.paths.*file), (root_->paths.*file).c_str());
        }
        // The stored rhythm is not a capture: no tap counter.
        QCOMPARE(TapsShown(*dialog_), std::nullopt);
    }

    // Each row pairs the stored octave and sampling choices with the octave mode and window length
    // CreateMusicData reports. 4410 is twice 2205, as 0.1 s is twice 0.05 s. A choice of 255 in
    // both, which matches no option, gives the same result as direct with 0.1.
    void optionsDecideTheWindowAndOctave_data() {
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("sampling");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("window");
        QTest::newRow("melody, 0.05") << 0 << 0 << false << 2205;
        QTest::newRow("direct, 0.1") << 1 << 1 << true << 4410;
        QTest::newRow("none selected") << 255 << 255 << true << 4410;
    }
    void optionsDecideTheWindowAndOctave() {
        QFETCH(int, octave);
        QFETCH(int, sampling);
        QFETCH(bool, direct);
        QFETCH(int, window);
        // The dialog's folder and a reference folder get the same settings bytes. Only the fourth
        // and fifth bytes vary by row.
        root_->WriteSettings(
            {50, 50, 0, static_cast<std::uint8_t>(octave), static_cast<std::uint8_t>(sampling), 0});
        // The same creation made beside the dialog's, from the folder as it lies on disk.
        WorkRoot reference;
        reference.WriteSettings(
            {50, 50, 0, static_cast<std::uint8_t>(octave), static_cast<std::uint8_t>(sampling), 0});
        // The reference creation calls CreateMusicData directly, so its result fields can be
        // checked and its files give the expected bytes for the dialog's own creation.
        CreationObserver observer;
        const CreationResult expected =
            CreateMusicData(RequestForWorkFolder(reference.paths, 44), observer);
        QCOMPARE(expected.directOctave, direct);
        QCOMPARE(expected.windowSamples, window);

        StartAndDisplay();
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        for (auto file : {&WorkPaths::mixPath, &WorkPaths::beatPath, &WorkPaths::notesPath,
                          &WorkPaths::octavePath}) {
            QVERIFY2(root_->Read(root_->paths.*file) == reference.Read(reference.paths.*file),
                     (root_->paths.*file).c_str());
        }
    }

    // The meter file is read before anything is written: nothing new stands beside old files.
    void missingMeterFileWritesNothing() {
        // The meter file is removed only after the song is displayed, so the failure comes from
        // the create command itself.
        StartAndDisplay();
        const auto countBefore = root_->Read(root_->paths.beatPath);
        std::filesystem::remove(root_->paths.meterPath);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        // There must be exactly one message box, and it must name the meter path. The absent mix
        // and notes files and the unchanged beat file show that nothing was written before the
        // read failed.
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains(QString::fromStdString(root_->paths.meterPath)));
        QVERIFY(!std::filesystem::exists(root_->paths.mixPath));
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        QVERIFY(!std::filesystem::exists(root_->paths.notesPath));
        QCOMPARE(root_->Read(root_->paths.beatPath), countBefore);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void mixThatCannotBeWrittenEndsTheCommand() {
        StartAndDisplay();
        // Removing everything at root/mftemp977 makes the mix write fail. The box must name it,
        // the command stops, rhythm listening stays disabled and the cursor is restored.
        std::filesystem::remove_all(root_->root() + "/mftemp977");
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains("mftemp977"));
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // While the command-line tool works on the folder, the dialog says so and writes nothing.
    void aFolderInUseIsRefusedWithTheToolsMessage() {
        StartAndDisplay();
        // A WorkFolderLock on the same paths is held until the slot ends, so the dialog sees the
        // folder as busy. Its message must equal WorkFolderBusy's text exactly.
        const WorkFolderLock held(root_->paths);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QCOMPARE(answerer_->boxes[0].text,
                 QString::fromStdString(WorkFolderBusy(root_->paths.outDir).what()));
        QVERIFY(!std::filesystem::exists(root_->paths.mixPath));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Merges the song and click files straight into expected.wav first. The hidden button's merge
    // into merged.wav must then produce the same bytes.
    void mergeToolAsksForThreeFiles() {
        StartAndDisplay();
        const std::string left = root_->paths.songPath;
        const std::string right = root_->paths.clickPath;
        const std::string out = root_->root() + "/merged.wav";
        const std::string expected = root_->root() + "/expected.wav";
        MergeChannelFiles(left, right, expected);

        std::vector<FileDialogSeen> seen;
        std::deque<std::string> choices = {left, right, out};
        // Each modal the merge opens reaches this callback. It records what the file dialog shows,
        // then answers with the front entry of choices, where an empty entry cancels. Each answer
        // is popped so the next dialog gets the next entry.
        answerer_->other = [&](QWidget& modal) {
            auto* files = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(files != nullptr);
            seen.push_back({files->windowTitle(), files->nameFilters(), files->defaultSuffix(),
                            files->acceptMode()});
            if (choices.front().empty()) {
                files->reject();
            } else {
                // Typed into the name box, as a person would.
                files->findChild<QLineEdit*>("fileNameEdit")
                    ->setText(QString::fromStdString(choices.front()));
                static_cast<QDialog*>(files)->accept();
            }
            choices.pop_front();
        };
        auto* merge = qobject_cast<QAbstractButton*>(dialog_->GetDlgItem(IDC_MERGE));
        // The button is hidden from the user but still runs its command when clicked from code.
        QVERIFY(!merge->isVisible());
        merge->click();

        // Three dialogs: two open dialogs for the inputs and one save dialog for the output, all
        // with wav as the default suffix.
        QCOMPARE(seen.size(), std::size_t{3});
        QCOMPARE(seen[0].caption, QString("Open"));
        QCOMPARE(seen[0].filters, QStringList{"First WAVE file to merge (*.wav)"});
        QCOMPARE(seen[1].filters, QStringList{"Second WAVE file to merge (*.wav)"});
        QCOMPARE(seen[2].caption, QString("Save As"));
        QCOMPARE(seen[2].filters, QStringList{"Merged WAVE file (*.wav)"});
        QCOMPARE(seen[2].mode, QFileDialog::AcceptSave);
        for (const FileDialogSeen& dialog : seen) {
            QCOMPARE(dialog.suffix, QString("wav"));
        }
        QVERIFY(answerer_->boxes.empty());
        QCOMPARE(root_->Read(out), root_->Read(expected));

        // Again, cancelling the inputs keeps them; the existing output is replaced on a Yes.
        seen.clear();
        // In the second round both inputs are cancelled, so the merge keeps the first round's
        // files. out already holds three bytes, so one question about replacing merged.wav
        // appears, and the answer lets it be overwritten with the merged bytes again.
        choices = {"", "", out};
        WriteBytes(out, {1, 2, 3});
        merge->click();
        QCOMPARE(seen.size(), std::size_t{3});
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains("merged.wav"));
        QCOMPARE(root_->Read(out), root_->Read(expected));
    }

    // A merge into a work folder waits its turn like a creation; elsewhere it goes ahead.
    void mergeIntoABusyWorkFolderIsRefused() {
        StartAndDisplay();
        const std::string into = root_->paths.outDir + "merged.wav";
        const std::string elsewhere = root_->root() + "/merged.wav";
        // The lock is held across both merges. Only the merge whose output lies in outDir is
        // refused, so exactly one busy message appears in total.
        const WorkFolderLock held(root_->paths, std::chrono::milliseconds(0));
        for (const std::string& out : {into, elsewhere}) {
            std::deque<std::string> choices = {root_->paths.songPath, root_->paths.clickPath, out};
            // No checks here: each round must take three dialogs, answered in order from that
            // round's own choices.
            answerer_->other = [&](QWidget& modal) {
                auto* files = qobject_cast<QFileDialog*>(&modal);
                files->findChild<QLineEdit*>("fileNameEdit")
                    ->setText(QString::fromStdString(choices.front()));
                static_cast<QDialog*>(files)->accept();
                choices.pop_front();
            };
            qobject_cast<QAbstractButton*>(dialog_->GetDlgItem(IDC_MERGE))->click();
        }
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QCOMPARE(answerer_->boxes[0].text,
                 QString::fromStdString(WorkFolderBusy(root_->paths.outDir).what()));
        QVERIFY(!std::filesystem::exists(into));
        QVERIFY(std::filesystem::exists(elsewhere));
    }

    // The first dialog is cancelled and no earlier choice exists, so the merge ends on an empty
    // name with exactly one message box. This lambda rejects every modal it is given.
    void mergeCancelledAtFirstUseFailsOnTheEmptyName() {
        StartAndDisplay();
        answerer_->other = [](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); };
        qobject_cast<QAbstractButton*>(dialog_->GetDlgItem(IDC_MERGE))->click();
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
    }
};

// QTEST_MAIN builds the application and runs each private slot. The .moc include supplies the
// meta-object code Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(CreationTest)
#include "creation_test.moc"
