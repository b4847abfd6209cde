// File > "Undo the last creation" and the question of "Delete rhythm": every creation and
// thinning from the dialog can be undone, and undone again, file for file.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <filesystem>
#include <map>

#include "app_harness.h"
#include "res/control_ids.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

using FolderBytes = std::map<std::string, std::vector<std::uint8_t>>;

}  // namespace

class CreationUndoTest : public QObject, protected DialogCase {
    Q_OBJECT

  private:
    // The four files a creation replaces; a missing one is absent from the map.
    FolderBytes MusicData() {
        FolderBytes bytes;
        const WorkPaths& paths = root_->paths;
        for (const std::string& path :
             {paths.beatPath, paths.notesPath, paths.octavePath, paths.mixPath}) {
            if (std::filesystem::exists(path)) {
                bytes[path] = root_->Read(path);
            }
        }
        return bytes;
    }
    QAction* UndoItem() {
        QMenu* file = dialog_->findChild<QMenuBar*>()->actions().first()->menu();
        // The File menu makes the item available as it opens.
        emit file->aboutToShow();
        return dialog_->findChild<QAction*>("undoCreation");
    }
    void TapNine(std::int32_t start) {
        clock_.now = start;
        ClickItem(*dialog_, IDC_LISTEN);
        for (int tap = 1; tap <= 9; ++tap) {
            clock_.now = start + 1000 * tap;
            QTest::keyClick(dialog_.get(), Qt::Key_Space);
        }
    }

  private slots:
    void init() {
        SetUpCase();
        StartWithoutRhythmAndDisplay();
    }
    void cleanup() { TearDownCase(); }

    void aCreationAndAThinningAreUndoneAndRedoneFileForFile() {
        QVERIFY(!UndoItem()->isEnabled());
        const FolderBytes fresh = MusicData();
        TapNine(100000);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const FolderBytes created = MusicData();
        QVERIFY(created != fresh);
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        const FolderBytes thinned = MusicData();
        QVERIFY(thinned != created);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});  // the thinning's question

        // Undo the thinning, then the creation: each set comes back byte for byte.
        QVERIFY(UndoItem()->isEnabled());
        UndoItem()->trigger();
        QVERIFY(MusicData() == created);
        QVERIFY(Feedback(*dialog_).contains("back as it was before the last creation"));
        QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("The song has rhythm."));
        QVERIFY(ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        // A second undo brings the newer set back.
        UndoItem()->trigger();
        QVERIFY(MusicData() == thinned);
        UndoItem()->trigger();
        QVERIFY(MusicData() == created);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});

        // What the dialog holds follows the files: thinning again thins the restored taps.
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        QVERIFY(MusicData() == thinned);
    }

    void undoingBackToNoRhythmShowsNoRhythm() {
        TapNine(100000);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        UndoItem()->trigger();
        QCOMPARE(LoadBeatTable(root_->paths.beatPath), BeatTable{});
        QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("The song doesn't has rhythm."));
        QVERIFY(!ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        QVERIFY(!ItemEnabled(*dialog_, IDC_DELETE_RHYTHM));
        QCOMPARE(TapsShown(*dialog_), std::nullopt);
        // The next listening captures again.
        clock_.now = 1000;
        ClickItem(*dialog_, IDC_LISTEN);
        QCOMPARE(TapsShown(*dialog_), 0);
    }

    void aThinningAnsweredNoChangesNothing() {
        TapNine(100000);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const FolderBytes created = MusicData();
        answerer_->answerNo = true;
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QCOMPARE(answerer_->boxes[0].defaultButton, QString("No"));
        QVERIFY(MusicData() == created);
        QCOMPARE(TapsShown(*dialog_), 9);
    }

    // Undoing replaces count.bin: taps no creation has used are asked about first.
    void undoAsksBeforeDroppingUnusedTaps() {
        TapNine(100000);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const FolderBytes created = MusicData();
        ClickItem(*dialog_, IDC_STOP);
        TapNine(200000);
        answerer_->boxes.clear();  // the listening's own question
        answerer_->answerNo = true;
        UndoItem()->trigger();
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QCOMPARE(answerer_->boxes[0].caption, QString("Undo the last creation"));
        QVERIFY(answerer_->boxes[0].text.contains("9 taps"));
        QVERIFY(MusicData() == created);
        QCOMPARE(TapsShown(*dialog_), 9);
    }
};

QTEST_MAIN(CreationUndoTest)
#include "creation_undo_test.moc"
