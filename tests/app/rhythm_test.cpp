// Tapping the bars while the song plays, with a clock the test sets, and thinning them.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest/QTest>
#include <filesystem>

#include "app_harness.h"
#include "res/control_ids.h"
#include "res/strings.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Returns the first label whose text matches the given UTF-8 text exactly, or null when none does;
// whatAPressLandsOn uses it to press the instruction text.
QWidget* LabelWithText(CVoiceEditDlg& dialog, const char* text) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8(text)) {
            return label;
        }
    }
    return nullptr;
}

}  // namespace

// Each test slot gets a fresh dialog from init and loses it in cleanup, so no capture, tap count
// or saved table carries over between slots. The times each tap and listening start record come
// from clock_, which the helpers set just before each press.
class RhythmTest : public QObject, protected DialogCase {
    Q_OBJECT

  private:
    // The parent of the Stop button is the dialog surface that receives the taps; every pixel
    // position a test clicks is counted from its corner.
    QWidget* Surface() { return dialog_->GetDlgItem(IDC_STOP)->parentWidget(); }
    // An empty spot inside the "Rhythm" group box.
    void TapAt(std::int32_t clock) {
        // The clock must be set before the click, because the tap reads the time while the press
        // is handled; the point is mid-width, 20 pixels above the surface's bottom edge.
        clock_.now = clock;
        LeftClick(Surface(), QPoint(Surface()->width() / 2, Surface()->height() - 20));
    }
    // Stop comes first so that each Listen starts a new playback. The clock is set before Listen
    // because that time becomes zero in the saved table.
    void Listen(std::int32_t clock) {
        ClickItem(*dialog_, IDC_STOP);
        clock_.now = clock;
        ClickItem(*dialog_, IDC_LISTEN);
    }
    QString Feedback() { return voxmelo::testing::Feedback(*dialog_); }
    // Gives nullopt while no capture is armed, and the count of taps once listening has begun, as
    // clicksBeforeListeningRecordNothing shows.
    std::optional<int> Taps() { return TapsShown(*dialog_); }
    BeatTable Saved() { return LoadBeatTable(root_->paths.beatPath); }
    // Fails the test if the creation raised a message box, so each caller checks a creation that
    // succeeded.
    void Create() {
        const std::size_t boxes = answerer_->boxes.size();
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(answerer_->boxes.size(), boxes);
    }
    // Fills the table from its start and leaves every later entry zero, so Table({0, 1000})
    // compares equal to a saved table that holds two taps' worth of entries.
    BeatTable Table(std::initializer_list<std::int32_t> entries) {
        BeatTable table{};
        std::copy(entries.begin(), entries.end(), table.begin());
        return table;
    }

  private slots:
    // QtTest runs this before each test function, so every slot starts from the dialog state that
    // StartWithoutRhythmAndDisplay leaves.
    void init() {
        SetUpCase();
        StartWithoutRhythmAndDisplay();
    }
    void cleanup() { TearDownCase(); }

    void clicksBeforeListeningRecordNothing() {
        TapAt(1000);
        QCOMPARE(Taps(), std::nullopt);
        Listen(2000);
        QCOMPARE(Taps(), 0);
    }

    // With listening at 5000, the taps at 6000, 8000, 10000, 12000 and 14000 are saved as 1000,
    // 3000, 5000, 7000 and 9000 after a leading 0. The fourth tap is the first that enables Create
    // music.
    void theFourthTapEntersTheRhythm() {
        Listen(5000);
        QCOMPARE(Taps(), 0);
        for (std::int32_t clock : {6000, 8000, 10000}) {
            TapAt(clock);
            QVERIFY(!ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
            QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("The song doesn't has rhythm."));
        }
        TapAt(12000);
        QVERIFY(ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        QVERIFY(ItemEnabled(*dialog_, IDC_DELETE_RHYTHM));
        QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("Bars tapped"));

        // Later taps change nothing on screen.
        qobject_cast<QLineEdit*>(dialog_->GetDlgItem(IDC_STATUS))->setText("unchanged");
        // The status was overwritten just before, so an unchanged text proves that the fifth tap
        // wrote nothing to it.
        TapAt(14000);
        QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("unchanged"));
        QCOMPARE(Taps(), 5);
        // Saved as offsets from the start of the listening.
        Create();
        QCOMPARE(Saved(), Table({0, 1000, 3000, 5000, 7000, 9000}));
    }

    // Listening starts at 59:58.000, so a tap at 59:59.999 is 1999. The one at 00:01.000 is 3000
    // only if the passing of the hour is added. The repeat at the same millisecond must give 3000
    // again, and 00:02.500 gives 4500, so the wrap is counted once.
    void theHourWrapsOnce() {
        clock_.Set(59, 58, 0);
        Listen(clock_.now);
        clock_.Set(59, 59, 999);
        TapAt(clock_.now);
        clock_.Set(0, 1, 0);
        TapAt(clock_.now);
        TapAt(clock_.now);  // the same millisecond again: equal, not a wrap
        clock_.Set(0, 2, 500);
        TapAt(clock_.now);
        Create();
        QCOMPARE(Saved(), Table({0, 1999, 3000, 3000, 4500}));
    }

    // Passive areas (the surface, the song frame, texts, group frames and disabled buttons) count
    // as taps. Controls that take the press themselves do not.
    void whatAPressLandsOn_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("tap");
        QTest::newRow("dialog surface") << "surface" << true;
        QTest::newRow("song view frame") << "frame" << true;
        QTest::newRow("instruction text") << "text" << true;
        QTest::newRow("group box frame") << "group" << true;
        QTest::newRow("disabled button") << "disabled" << true;
        QTest::newRow("enabled button") << "button" << false;
        QTest::newRow("value box") << "edit" << false;
        QTest::newRow("option button, beside its text") << "radio" << false;
        QTest::newRow("scroll bar") << "bar" << false;
    }
    // Listen arms the capture, so the count afterwards is 0 or 1, never nullopt.
    void whatAPressLandsOn() {
        QFETCH(QString, target);
        QFETCH(bool, tap);
        Listen(1000);
        clock_.now = 2000;
        if (target == "surface") {
            // Three pixels inside the surface's top-right corner, where no control stands.
            LeftClick(Surface(), QPoint(Surface()->width() - 3, 3));
        } else if (target == "frame") {
            ClickItem(*dialog_, IDC_WAVE_FRAME);
        } else if (target == "text") {
            LeftClick(LabelWithText(
                *dialog_,
                "Click inside of this frame (timing is top of bars) while listening to your "
                "song."));
        } else if (target == "group") {
            // The left edge of the "Octave" box, between its title and its first button.
            QWidget* melody = dialog_->GetDlgItem(IDC_OCTAVE_MELODY);
            // The point's x is half the melody button's x, e.g. 20 for a button at 40, on the
            // button's top line.
            LeftClick(Surface(), melody->geometry().topLeft() - QPoint(melody->x() / 2, 0));
        } else if (target == "disabled") {
            ClickItem(*dialog_, IDC_LISTEN_RHYTHM);
        } else if (target == "button") {
            ClickItem(*dialog_, IDC_PAGE_PREV);
        } else if (target == "edit") {
            ClickItem(*dialog_, IDC_SONG_LENGTH);
        } else if (target == "radio") {
            QWidget* radio = dialog_->GetDlgItem(IDC_OCTAVE_DIRECT);
            // Two pixels inside the radio button's right edge, at half its height.
            LeftClick(radio, QPoint(radio->width() - 2, radio->height() / 2));
        } else if (target == "bar") {
            ClickItem(*dialog_, IDC_NOISE_LEVEL);
        }
        QCOMPARE(Taps(), tap ? 1 : 0);
    }

    void everyPressOfADoubleClickIsOneTap() {
        Listen(1000);
        clock_.now = 3000;
        // A double click comes as press, release, press, double click, release.
        const QPoint at(5, 5);
        const QPoint global = Surface()->mapToGlobal(at);
        for (QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // Presses and the double click carry the left button as held; releases carry none.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(Surface(), &event);
        }
        // Two taps from five events: only the two presses count, and the double-click event adds
        // nothing.
        QCOMPARE(Taps(), 2);
        // The right button taps nothing.
        QTest::mouseClick(Surface(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(Taps(), 2);
    }

    // Of 100 taps only 95 are kept. Entry 95 is the 95th tap, at 1000 + 9500, less the 1000 start,
    // so 9500; entry 0 holds the leading zero.
    void aFullTableIgnoresLaterTaps() {
        Listen(1000);
        for (int tap = 1; tap <= 100; ++tap) {
            TapAt(1000 + 100 * tap);
        }
        QCOMPARE(Taps(), 95);
        Create();
        QCOMPARE(Saved()[95], 100 * 95);
    }

    void listeningAgainStartsAFreshCapture() {
        Listen(1000);
        for (std::int32_t clock : {2000, 3000, 4000, 5000}) {
            TapAt(clock);
        }
        // A second Listen resets the count to 0, and the new taps are saved relative to 20000, not
        // 1000. Create stays enabled from the four earlier taps.
        Listen(20000);
        QCOMPARE(Taps(), 0);
        QVERIFY(ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        for (std::int32_t clock : {21000, 22000, 23000, 24000}) {
            TapAt(clock);
        }
        Create();
        QCOMPARE(Saved(), Table({0, 1000, 2000, 3000, 4000}));
    }

    void listeningWhilePlayingChangesNothing() {
        Listen(1000);
        TapAt(2000);
        QVERIFY(SilentDevice().IsOpen());
        // Pressing Listen while the song plays neither restarts the capture nor counts as a tap:
        // the offsets stay relative to 1000, so 10000 is saved as 9000.
        clock_.now = 9000;
        ClickItem(*dialog_, IDC_LISTEN);
        QCOMPARE(Taps(), 1);
        QVERIFY(answerer_->boxes.empty());
        for (std::int32_t clock : {10000, 11000, 12000}) {
            TapAt(clock);
        }
        Create();
        QCOMPARE(Saved(), Table({0, 1000, 9000, 10000, 11000}));
    }

    void aSongThatFailsToPlayStillArmsTheCapture() {
        // Without the song file, Listen reports the path in one box and leaves the device closed,
        // yet the count reads 0, so the capture is armed anyway.
        std::filesystem::remove(root_->paths.songPath);
        Listen(4000);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.startsWith("The file could not be opened\n\nFile: "));
        QVERIFY(answerer_->boxes[0].text.contains(QString::fromStdString(root_->paths.songPath)));
        QVERIFY(!SilentDevice().IsOpen());
        QCOMPARE(Taps(), 0);
    }

    void closingStopsThePlayback() {
        Listen(1000);
        QVERIFY(SilentDevice().IsOpen());
        dialog_->close();
        QVERIFY(!SilentDevice().IsOpen());
    }

    // A fresh WorkRoot replaces the one from init. A dialog on it shows no capture after Display
    // and Listen, and the stored table survives Create unchanged.
    void aStoredRhythmIsNeverCaptured() {
        dialog_.reset();
        root_ = std::make_unique<WorkRoot>();
        dialog_ = StartDialog(*root_, clock_);
        const BeatTable stored = Saved();
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        Listen(1000);
        TapAt(2000);
        QCOMPARE(Taps(), std::nullopt);
        Create();
        QCOMPARE(Saved(), stored);
    }

    void aClickAfterACreationIsNoBar() {
        Listen(100000);
        for (std::int32_t clock : {100500, 102500, 104500, 106500}) {
            TapAt(clock);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        QCOMPARE(LoadBeatTable(root_->paths.beatPath), Table({0, 500, 2500, 4500, 6500}));
        // The creation stopped the song: a stray click is no tap.
        QVERIFY(!SilentDevice().IsOpen());
        // The creation closed the device, so this click is not counted: the count stays 4, and a
        // second creation writes the same table.
        TapAt(111000);
        QCOMPARE(Taps(), 4);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(LoadBeatTable(root_->paths.beatPath), Table({0, 500, 2500, 4500, 6500}));
        // The notes file holds 200 bytes per tap, 800 for four, as the five-tap case's 1000 bytes
        // in the thinning test also shows.
        QCOMPARE(root_->Read(root_->paths.notesPath).size(), std::size_t{4 * 200});
    }

    // Seven taps are too few to thin: the table on disk and the count stay, no question is asked,
    // and the song keeps playing.
    void thinningNeedsEightTaps() {
        Listen(100000);
        for (int tap = 1; tap <= 7; ++tap) {
            TapAt(100000 + 1000 * tap);
        }
        const auto countBefore = root_->Read(root_->paths.beatPath);
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        QCOMPARE(root_->Read(root_->paths.beatPath), countBefore);
        QVERIFY(Feedback().contains("has 7"));
        QCOMPARE(Taps(), 7);
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        // Nothing to ask about, and the song plays on.
        QVERIFY(answerer_->boxes.empty());
        QVERIFY(SilentDevice().IsOpen());
    }

    void thinningKeepsEveryOtherTapAndCreates() {
        Listen(100000);
        for (int tap = 1; tap <= 9; ++tap) {
            TapAt(100000 + 1000 * tap);
        }
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        // Asked first, saying that it can be undone.
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QCOMPARE(answerer_->boxes[0].caption, QString("Delete rhythm"));
        QVERIFY(answerer_->boxes[0].text.startsWith("Keep every other tap and create again?"));
        QVERIFY(answerer_->boxes[0].text.contains("Undo the last creation"));
        // Nine taps at 1000 to 9000 keep the first, third, fifth, seventh and ninth, giving five
        // taps after the leading zero.
        const BeatTable thinned = Table({0, 1000, 3000, 5000, 7000, 9000});
        QCOMPARE(Saved(), thinned);
        QCOMPARE(root_->Read(root_->paths.notesPath).size(), std::size_t{5 * 200});
        QVERIFY(ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        QCOMPARE(Taps(), 5);
        QVERIFY(Feedback().startsWith("5 taps remain"));
        // Five taps are too few to thin again, and the line says why nothing happened.
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        QCOMPARE(Saved(), thinned);
        QCOMPARE(Taps(), 5);
        QVERIFY(Feedback().contains("at least 8 taps"));
        QVERIFY(Feedback().contains("has 5"));
    }

    // A thinning whose creation fails keeps every tap, here and in count.bin: trying again
    // thins once.
    void aThinningThatFailsKeepsEveryTap() {
        Listen(100000);
        for (int tap = 1; tap <= 9; ++tap) {
            TapAt(100000 + 1000 * tap);
        }
        const auto countBefore = root_->Read(root_->paths.beatPath);
        const auto meter = root_->Read(root_->paths.meterPath);
        // Removing the meter file makes the creation after the question fail.
        std::filesystem::remove(root_->paths.meterPath);
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        // The question, then the failure.
        QCOMPARE(answerer_->boxes.size(), std::size_t{2});
        QCOMPARE(Taps(), 9);
        QCOMPARE(root_->Read(root_->paths.beatPath), countBefore);

        WriteBytes(root_->paths.meterPath, meter);
        // With the meter back, the nine unchanged taps thin to the same five as in the test above,
        // so the failed attempt halved nothing.
        ClickItem(*dialog_, IDC_DELETE_RHYTHM);
        QCOMPARE(LoadBeatTable(root_->paths.beatPath), Table({0, 1000, 3000, 5000, 7000, 9000}));
    }
};

// QTEST_MAIN generates main, which creates the application and runs every private slot in order.
QTEST_MAIN(RhythmTest)
#include "rhythm_test.moc"
