// What the window says about the present: the title names the work folder and marks unsaved
// taps, the line below the strip describes the taps as they are, the counters show times, and
// start-up says what to do next.
#include <QLabel>
#include <QtTest/QTest>
#include <filesystem>

#include "app_harness.h"
#include "res/control_ids.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

class StateInSightTest : public QObject {
    Q_OBJECT

  private:
    FakeTapClock clock_;

    // Music data made from the rhythm of count.bin, by a dialog of its own.
    void CreateMusicData(const WorkRoot& root) {
        ModalAnswerer answerer;
        auto first = StartDialog(root, clock_);
        ClickItem(*first, IDC_DISPLAY_WAVE);
        ClickItem(*first, IDC_CREATE_MUSIC);
        QVERIFY(std::filesystem::exists(root.paths.notesPath));
    }

    QLabel* CounterLabel(CVoiceEditDlg& dialog, const QString& name) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().startsWith(name + " ")) {
                return label;
            }
        }
        return nullptr;
    }

  private slots:
    void theTitleNamesTheFolderAndMarksUnusedTaps() {
        WorkRoot root;
        root.WriteNoRhythm();
        ModalAnswerer answerer;
        auto dialog = StartDialog(root, clock_);
        const QString title =
            QString("Zizu zeda varar — %1").arg(QString::fromStdString(root.root()));
        QCOMPARE(dialog->windowTitle(), title);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        clock_.now = 1000;
        ClickItem(*dialog, IDC_LISTEN);
        QCOMPARE(dialog->windowTitle(), title);
        for (std::int32_t at : {1500, 3500, 5500, 7500}) {
            clock_.now = at;
            QTest::keyClick(dialog.get(), Qt::Key_Space);
        }
        QCOMPARE(dialog->windowTitle(), "* " + title);
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QCOMPARE(dialog->windowTitle(), title);
    }

    void theLineDescribesTheTapsAsTheyAreNow() {
        WorkRoot root;
        root.WriteNoRhythm();
        auto dialog = StartDialog(root, clock_);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        QVERIFY(Feedback(*dialog).contains("Space bar"));
        clock_.now = 1000;
        ClickItem(*dialog, IDC_LISTEN);
        for (std::int32_t at : {1500, 2000, 2500}) {
            clock_.now = at;
            QTest::keyClick(dialog.get(), Qt::Key_Space);
        }
        QTest::keyClick(dialog.get(), Qt::Key_Backspace);
        QCOMPARE(Feedback(*dialog), QString("Last tap taken back; 2 taps"));
        clock_.now = 3000;
        QTest::keyClick(dialog.get(), Qt::Key_Space);
        QCOMPARE(TapsShown(*dialog), 3);
        QVERIFY(!Feedback(*dialog).contains("taken back"));
        QVERIFY(Feedback(*dialog).contains("Backspace takes one back"));
    }

    void theCountersShowTimes() {
        WorkRoot root;
        auto dialog = StartDialog(root, clock_);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        QLabel* length = CounterLabel(*dialog, "length");
        QVERIFY(length != nullptr);
        // The demo song: 15 s of 44.1 kHz mono and its header.
        QCOMPARE(length->text(), QString("length 0:15.0"));
        QLabel* pageAt = CounterLabel(*dialog, "page at");
        QVERIFY(pageAt != nullptr);
        QCOMPARE(pageAt->text(), QString("page at 0:00.0"));
        ClickItem(*dialog, IDC_PAGE_NEXT);
        ClickItem(*dialog, IDC_PAGE_NEXT);
        // Page 2 starts at byte 131,072 of the samples: 1.486 s.
        QCOMPARE(pageAt->text(), QString("page at 0:01.4"));
        // Whole, not cut off, and nothing drawn over them.
        for (const QLabel* label : {length, pageAt}) {
            const QRect shown = label->geometry().intersected(label->parentWidget()->rect());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= shown.width(),
                     qPrintable(label->text()));
            const QPoint end = label->mapTo(dialog.get(), QPoint(shown.width() - 1, 1));
            QCOMPARE(dialog->childAt(end), label->parentWidget());
        }
    }

    // Before the first display the line asks for taps only where the song has none yet: a song
    // with its bars tapped, or with music data made from them, said "tap" all the same.
    void startUpSaysWhatToDoNext_data() {
        QTest::addColumn<bool>("song");
        QTest::addColumn<bool>("rhythm");
        QTest::addColumn<bool>("music");
        QTest::addColumn<QString>("line");
        QTest::newRow("no rhythm")
            << true << false << false << "Display the song's wave, then listen";
        QTest::newRow("bars tapped")
            << true << true << false << "Display the song's wave, then create the music data";
        QTest::newRow("music data")
            << true << true << true << "Display the song's wave to hear and edit the music data";
        QTest::newRow("no song yet")
            << false << false << false
            << "No song yet: File > Import a song... (or drop a recording here)";
    }
    void startUpSaysWhatToDoNext() {
        QFETCH(bool, song);
        QFETCH(bool, rhythm);
        QFETCH(bool, music);
        QFETCH(QString, line);
        WorkRoot root;
        if (!rhythm) {
            root.WriteNoRhythm();
        }
        if (music) {
            CreateMusicData(root);
        }
        if (!song) {
            std::filesystem::remove(root.paths.songPath);
        }
        auto dialog = StartDialog(root, clock_);
        QVERIFY2(Feedback(*dialog).startsWith(line), qPrintable(Feedback(*dialog)));
    }

    // Once the song is shown, the line says the step after it: tapping, or with the bars
    // tapped, creating (and how to tap again).
    void aDisplaySaysTheNextStep_data() {
        QTest::addColumn<bool>("rhythm");
        QTest::addColumn<bool>("music");
        QTest::addColumn<QString>("line");
        QTest::newRow("no rhythm") << false << false << "Listen to the song and tap the first beat";
        QTest::newRow("a rhythm") << true << false << "The bars are tapped: create the music data";
        QTest::newRow("music data") << true << true << "The music data is made";
    }
    void aDisplaySaysTheNextStep() {
        QFETCH(bool, rhythm);
        QFETCH(bool, music);
        QFETCH(QString, line);
        WorkRoot root;
        if (!rhythm) {
            root.WriteNoRhythm();
        }
        if (music) {
            CreateMusicData(root);
        }
        auto dialog = StartDialog(root, clock_);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        QVERIFY2(Feedback(*dialog).startsWith(line), qPrintable(Feedback(*dialog)));
    }
};

QTEST_MAIN(StateInSightTest)
#include "state_in_sight_test.moc"
