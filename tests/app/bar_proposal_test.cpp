// "Complete the bars" and "Find the bars" in the window: the proposal follows the singing, is
// drawn dashed, is edited by its handles and the right button (with undo), and becomes the
// rhythm only once accepted and created; discarding it, or leaving it unaccepted, keeps
// count.bin as it was.
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QSettings>
#include <QToolTip>
#include <QtTest/QTest>
#include <filesystem>
#include <random>

#include "analysis/placed_bars.h"
#include "app/bars_menu.h"
#include "app_harness.h"
#include "bars/tap_values.h"
#include "noteeditor/bar_proposal_editor.h"
#include "noteeditor/note_editor_view.h"
#include "precise/barred_song.h"
#include "res/control_ids.h"
#include "rhythm/tap_recorder.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// How near a proposed bar line must come to the bar start sung.
constexpr double kBarReach = 0.070;

// Sixteen bars without rubato; the tempos scale the song's start and end, and the pickup defaults
// to four steps. The cases pair 12 steps per bar with 3/4 and 16 with 4/4.
SongShape Shape(int stepsPerBar, double startTempo, double endTempo, int pickupSteps = 4) {
    SongShape shape;
    shape.stepsPerBar = stepsPerBar;
    shape.bars = 16;
    shape.startTempo = startTempo;
    shape.endTempo = endTempo;
    shape.rubato = 0.0;
    shape.pickupSteps = pickupSteps;
    return shape;
}

}  // namespace

// Each case calls Start itself; cleanup drops the menu before the dialog it hangs on, and the
// dialog before the temporary folder it reads.
class BarProposalTest : public QObject {
    Q_OBJECT

  private:
    FakeTapClock clock_;
    TempDir config_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<WorkRoot> root_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<CVoiceEditDlg> dialog_;
    std::unique_ptr<BarsMenu> menu_;
    // The composed song: its sung notes, its length in seconds and the bar starts every proposal
    // is measured against.
    BarredSong song_;
    // Read from settei.bin, because it enters every conversion between a bar start and a tap
    // value.
    int clickTiming_ = 0;

    // The window on a root whose song is sung from `shape`, whose sta.pmt gives its meter and
    // whose count.bin holds a tap on each of the first `taps` bars (the second and third
    // swapped when `outOfOrder`); the song displayed.
    void Start(const SongShape& shape, double beatsPerMinute, int taps, bool outOfOrder = false) {
        // A fixed seed makes every run compose the same song.
        std::mt19937 random(1);
        song_ = ComposeBarredSong(shape, beatsPerMinute, random);
        root_ = std::make_unique<WorkRoot>();
        root_->WriteSong(MonoSong(SingSong(song_.sung, Voice{}, song_.seconds)));
        // One byte of meter in sta.pmt, 1 for twelve steps per bar and 0 otherwise, written before
        // the dialog reads it.
        const std::uint8_t meter = shape.stepsPerBar == 12 ? 1 : 0;
        WriteBytes(root_->paths.meterPath, {meter});
        clickTiming_ =
            SettingsAsControlsGiveThem(LoadSettings(root_->paths.settingsPath)).clickTiming;
        BeatTable beats{};
        // Entry 0 stays zero and bar b's tap goes to entry b + 1; with four taps entry 4 is set,
        // so Workspace::LoadRhythm finds a stored rhythm, and with fewer it finds none.
        for (int b = 0; b < taps; ++b) {
            beats[std::size_t(b) + 1] =
                bars::TapForBarStart(song_.barStarts[std::size_t(b)], clickTiming_);
        }
        if (outOfOrder) {
            // Entries 2 and 3 swapped put tap 3 earlier in time than tap 2.
            std::swap(beats[2], beats[3]);
        }
        root_->WriteBeats(beats);
        // The answerer exists before the dialog starts, so any box raised at start-up is answered
        // too.
        answerer_ = std::make_unique<ModalAnswerer>();
        dialog_ = StartDialog(*root_, clock_);
        settings_ = std::make_unique<QSettings>(QString::fromStdString(config_.File("voxmelo.ini")),
                                                QSettings::IniFormat);
        // The Bars menu is built on the running dialog and on settings in the temporary config
        // folder.
        menu_ = std::make_unique<BarsMenu>(*dialog_, *settings_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
    }

    // An item of the Bars menu.
    QAction& Item(const char* name) {
        // Items are found by object name, not text; qFatal stops the run when one is missing.
        const QList<QAction*> items = menu_->menu().actions();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction* action) {
            return action->objectName() == name;
        });
        if (item == items.end()) {
            qFatal("no item %s in the Bars menu", name);
        }
        return **item;
    }
    NoteEditorView& View() { return *dialog_->findChild<NoteEditorView*>(); }
    BarProposalEditor& Proposal() { return *dialog_->findChild<BarProposalEditor*>(); }
    const std::vector<double>& Proposed() { return View().proposedBarLines(); }
    std::vector<std::uint8_t> CountFile() { return root_->Read(root_->paths.beatPath); }
    QPoint Handle(std::size_t line) {
        // The handle sits at the line's x in the bar-number strip; y 5 is the same row where the
        // pixel check finds the solid handle.
        return QPoint(int(std::lround(View().XOf(Proposed()[line]))), 5);
    }

    // Every bar sung has a proposed line within kBarReach, and no line is left over.
    void ExpectTheSungBars() {
        const std::vector<double>& lines = Proposed();
        // The count must match first, so a missing or extra line fails before any distance is
        // checked; each line may then be 70 ms off.
        QCOMPARE(lines.size(), song_.barStarts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            QVERIFY2(std::abs(lines[i] - song_.barStarts[i]) <= kBarReach,
                     qPrintable(QString("bar %1 proposed at %2 s, sung at %3 s")
                                    .arg(i + 1)
                                    .arg(lines[i])
                                    .arg(song_.barStarts[i])));
        }
    }

    void Propose(const char* item) {
        Item(item).trigger();
        // The window goes on while the singing is transcribed.
        QVERIFY(!Proposal().Pending());
        QVERIFY(!Item("completeBars").isEnabled());
        // QTRY keeps the event loop running, up to 30 s, until the proposal arrives; the items
        // come back on with it.
        QTRY_VERIFY_WITH_TIMEOUT(Proposal().Pending(), 30000);
        QVERIFY(Item("completeBars").isEnabled());
    }

  private slots:
    void cleanup() {
        menu_.reset();
        dialog_.reset();
        answerer_.reset();
        root_.reset();
    }

    void completesFromFourTapsFollowingTheSinging_data() {
        QTest::addColumn<double>("endTempo");
        QTest::addColumn<bool>("tapRound");
        // One row completes four taps stored in count.bin at a steady tempo; the other slows from
        // 1.1 to 0.85 and taps while listening, with no taps on disk.
        QTest::newRow("steady, count.bin's taps") << 1.0 << false;
        QTest::newRow("slowing down, taps of a listening") << 0.85 << true;
    }
    void completesFromFourTapsFollowingTheSinging() {
        QFETCH(double, endTempo);
        QFETCH(bool, tapRound);
        Start(Shape(16, endTempo < 1.0 ? 1.1 : 1.0, endTempo), 96.0, tapRound ? 0 : 4);
        if (tapRound) {
            // Listening starts at 10,000 ms, so each tap is timed relative to it: a tap value of
            // 1,500 ms is pressed at 11,500.
            clock_.now = 10000;
            ClickItem(*dialog_, IDC_LISTEN);
            for (std::size_t b = 0; b < 4; ++b) {
                clock_.now = 10000 + bars::TapForBarStart(song_.barStarts[b], clickTiming_);
                QTest::keyClick(dialog_.get(), Qt::Key_Space);
            }
            // The counter shows the round's four taps.
            QCOMPARE(TapsShown(*dialog_), 4);
        }
        // count.bin as it stands before the proposal, to show the proposal writes nothing.
        const auto countFile = CountFile();
        Propose("completeBars");
        ExpectTheSungBars();
        // Beyond the four taps, the lines follow the singing's tempo rather than the tapped one.
        QVERIFY(Feedback(*dialog_).contains(QString::number(Proposed().size()) + " bars proposed"));
        QCOMPARE(CountFile(), countFile);

        // Dashed across the rows, with a solid handle in the bar-number strip.
        const QImage image = View().viewport()->grab().toImage();
        const int x = Handle(8).x();
        // A pixel of the exact proposal colour at x or one pixel to either side counts, which
        // absorbs rounding of the x.
        const auto isLine = [&](int px, int py) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.pixelColor(px + dx, py) == NoteEditorView::kProposedLineColour) {
                    return true;
                }
            }
            return false;
        };
        // At y 5, in the strip, the handle is drawn solid.
        QVERIFY(isLine(x, 5));
        const QRect rows = View().RowsRect();
        int drawn = 0;
        for (int y = rows.top() + 1; y < rows.bottom(); ++y) {
            drawn += isLine(x, y);
        }
        // Dashed means between a quarter and three quarters of the rows' inner height is drawn:
        // for 400 px, between 100 and 300 pixels.
        QVERIFY2(drawn > rows.height() / 4 && drawn < rows.height() * 3 / 4,
                 qPrintable(QString("%1 of %2 pixels").arg(drawn).arg(rows.height())));
    }

    void findsTheBarsInTheMeterOfStaPmt_data() {
        QTest::addColumn<int>("stepsPerBar");
        QTest::newRow("3/4") << 12;
        QTest::newRow("4/4") << 16;
    }
    void findsTheBarsInTheMeterOfStaPmt() {
        QFETCH(int, stepsPerBar);
        // No pickup and no taps: the bars come from the singing and sta.pmt's meter alone.
        Start(Shape(stepsPerBar, 1.0, 1.0, 0), 96.0, 0);
        const auto countFile = CountFile();
        Propose("findBars");
        ExpectTheSungBars();
        QCOMPARE(CountFile(), countFile);
    }

    void dragDeleteAndAddChangeTheProposalAndUndo() {
        Start(Shape(16, 1.0, 1.0), 96.0, 0);
        Propose("findBars");
        const std::vector<double> found = Proposed();
        // More than ten lines, so indices 3, 5, 7 and 8 used below exist.
        QVERIFY(found.size() > 10);

        // Drag the fourth line by its handle, 8 px to the right.
        const QPoint from = Handle(3);
        QTest::mousePress(View().viewport(), Qt::LeftButton, {}, from);
        // Two moves before the release make the press a drag of 8 px.
        QTest::mouseMove(View().viewport(), from + QPoint(4, 0));
        QTest::mouseMove(View().viewport(), from + QPoint(8, 0));
        QTest::mouseRelease(View().viewport(), Qt::LeftButton, {}, from + QPoint(8, 0));
        std::vector<double> expected = found;
        // The expected shift is taken from the view's own x-to-seconds mapping, so it holds at any
        // zoom.
        const double dragged = View().SecondsAt(from.x() + 8) - View().SecondsAt(from.x());
        expected[3] += dragged;
        QCOMPARE(Proposed(), expected);
        // The dragged line stays selected.
        QCOMPARE(View().selectedProposedLine(), std::size_t{3});

        // A click on the sixth line's handle selects it; Delete removes it.
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, Handle(5));
        QCOMPARE(View().selectedProposedLine(), std::size_t{5});
        // Delete goes to the view, which holds the keyboard focus for editing.
        QTest::keyClick(&View(), Qt::Key_Delete);
        expected.erase(expected.begin() + 5);
        QCOMPARE(Proposed(), expected);
        // The line below counts the lines left.
        const auto counted = [&] {
            return Feedback(*dialog_).startsWith(QString::number(Proposed().size()) +
                                                 " bars proposed");
        };
        QVERIFY2(counted(), qPrintable(Feedback(*dialog_)));

        // The right button between two lines adds one there.
        const int between = (Handle(7).x() + Handle(8).x()) / 2;
        QTest::mouseClick(View().viewport(), Qt::RightButton, {}, QPoint(between, 40));
        QMenu* menu = nullptr;
        // The context menu opens as a popup; QTRY waits until it is active.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QCOMPARE(menu->actions().first()->text(), QString("Add a bar line here"));
        menu->actions().first()->trigger();
        menu->close();
        expected.insert(expected.begin() + 8, View().SecondsAt(between));
        QCOMPARE(Proposed(), expected);
        QVERIFY2(counted(), qPrintable(Feedback(*dialog_)));
        QCOMPARE(CountFile(), root_->Read(root_->paths.beatPath));

        // Each edit undoes alone, back to the lines as found; and redoes.
        for (int undo = 0; undo < 3; ++undo) {
            QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(Proposed(), found);
        QVERIFY2(counted(), qPrintable(Feedback(*dialog_)));
        // Ctrl+Shift+Z redoes only the first undone edit, the drag.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Proposed()[3], found[3] + dragged);

        // Finding again over an edited proposal is one more edit: undo brings the lines as the
        // singer left them back.
        const std::vector<double> edited = Proposed();
        Item("findBars").trigger();
        // The search runs in the background; findBars comes back on when it ends.
        QTRY_VERIFY_WITH_TIMEOUT(Item("findBars").isEnabled(), 30000);
        QCOMPARE(Proposed(), found);
        // One undo restores the edited lines, so the new search counted as a single edit.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Proposed(), edited);
    }

    // Every line a beat earlier or later (the beat of its own bar, in the meter of sta.pmt),
    // bars twice or half as long: each one edit that undo takes back and redo puts again, the
    // items only while bars are proposed. Lines that would leave the song are dropped.
    void gridGesturesAreEachOneEdit_data() {
        QTest::addColumn<int>("stepsPerBar");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::addColumn<std::vector<double>>("expected");
        // The lines 0.5, 2.5, 4.9, 7.3 and 9.7 s: bars of 2, 2.4, 2.4 and 2.4 s.
        const double third = 2.0 / 3.0;
        QTest::newRow("3/4, a beat later by Alt+Right")
            << 12 << "shiftBarsLater" << int(Qt::Key_Right)
            << std::vector<double>{0.5 + third, 2.5 + 0.8, 4.9 + 0.8, 7.3 + 0.8, 9.7 + 0.8};
        QTest::newRow("3/4, a beat earlier by Alt+Left, the first line dropped")
            << 12 << "shiftBarsEarlier" << int(Qt::Key_Left)
            << std::vector<double>{2.5 - third, 4.9 - 0.8, 7.3 - 0.8, 9.7 - 0.8};
        QTest::newRow("4/4, a beat later")
            << 16 << "shiftBarsLater" << 0 << std::vector<double>{1.0, 3.1, 5.5, 7.9, 10.3};
        QTest::newRow("4/4, a beat earlier, the first line on the song's start")
            << 16 << "shiftBarsEarlier" << 0 << std::vector<double>{0.0, 2.0, 4.3, 6.7, 9.1};
        QTest::newRow("doubled by Alt+Up")
            << 16 << "doubleBars" << int(Qt::Key_Up) << std::vector<double>{0.5, 4.9, 9.7};
        QTest::newRow("halved by Alt+Down")
            << 12 << "halveBars" << int(Qt::Key_Down)
            << std::vector<double>{0.5, 1.5, 2.5, 3.7, 4.9, 6.1, 7.3, 8.5, 9.7, 10.9};
    }
    void gridGesturesAreEachOneEdit() {
        QFETCH(int, stepsPerBar);
        QFETCH(QString, item);
        QFETCH(int, key);
        QFETCH(std::vector<double>, expected);
        Start(Shape(stepsPerBar, 1.0, 1.0), 96.0, 0);
        const char* const gestures[] = {"shiftBarsEarlier", "shiftBarsLater", "doubleBars",
                                        "halveBars"};
        for (const char* gesture : gestures) {
            // Before any proposal all four gestures are off.
            QVERIFY(!Item(gesture).isEnabled());
        }
        Propose("findBars");
        for (const char* gesture : gestures) {
            QVERIFY(Item(gesture).isEnabled());
        }
        const std::vector<double> lines{0.5, 2.5, 4.9, 7.3, 9.7};
        // Fixed lines replace the found ones, so the expected numbers do not depend on the search.
        QVERIFY(Proposal().ReplaceLines(lines, "fixture"));

        // Rows with a key press it with Alt on the dialog; rows with key 0 trigger the menu item
        // instead.
        if (key != 0) {
            QTest::keyClick(dialog_.get(), Qt::Key(key), Qt::AltModifier);
        } else {
            Item(qPrintable(item)).trigger();
        }
        const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
            if (a.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                // A tolerance of 1e-9 s, since the gestures add and divide floating-point seconds.
                if (std::abs(a[i] - b[i]) > 1e-9) {
                    return false;
                }
            }
            return true;
        };
        const auto shown = [](const std::vector<double>& lines) {
            QStringList text;
            for (const double line : lines) {
                text << QString::number(line, 'f', 4);
            }
            return text.join(' ');
        };
        QVERIFY2(same(Proposed(), expected), qPrintable(shown(Proposed())));
        // The line below says how sure the moved bars are.
        QVERIFY2(Feedback(*dialog_).startsWith(QString("%1 bars, ").arg(expected.size())),
                 qPrintable(Feedback(*dialog_)));
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        // Undo brings the fixture back exactly; redo then gives the gesture's lines again.
        QCOMPARE(Proposed(), lines);
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(same(Proposed(), expected), qPrintable(shown(Proposed())));

        // Discarding the proposal turns all four gestures off.
        Item("discardBars").trigger();
        for (const char* gesture : gestures) {
            QVERIFY(!Item(gesture).isEnabled());
        }
    }

    // After the singer puts one line in place, the lines after it follow the singing from it:
    // one edit; the lines up to it stay where they stood.
    void completingFromASelectedLineFollowsTheSinging() {
        Start(Shape(16, 1.0, 1.0, 0), 96.0, 0);
        Propose("findBars");
        ExpectTheSungBars();
        // Index 6 is bar 7's line.
        const std::size_t from = 6;
        // The lines after bar 7 at a wrong tempo, as a search that lost the singing leaves them.
        std::vector<double> lost(Proposed().begin(), Proposed().begin() + from + 1);
        // The lines after bar 7 step by 0.8 of bar 7's length until the song's end: a 2.5 s bar
        // gives steps of 2.0 s.
        const double wrongBar = 0.8 * (lost[from] - lost[from - 1]);
        while (lost.back() + wrongBar < song_.seconds) {
            lost.push_back(lost.back() + wrongBar);
        }
        QVERIFY(Proposal().ReplaceLines(lost, "lost"));

        // The first line has no bar before it to give the tempo.
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, Handle(0));
        Item("completeFromHere").trigger();
        QCOMPARE(Proposed(), lost);
        QVERIFY2(Feedback(*dialog_).startsWith("Select a bar line after the first one"),
                 qPrintable(Feedback(*dialog_)));

        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, Handle(from));
        // Alt+End completes from the selected line, and the result must match the sung bars again.
        QTest::keyClick(dialog_.get(), Qt::Key_End, Qt::AltModifier);
        ExpectTheSungBars();
        for (std::size_t i = 0; i <= from; ++i) {
            // Lines up to and including the selected one keep their exact values.
            QCOMPARE(Proposed()[i], lost[i]);
        }
        QCOMPARE(View().selectedProposedLine(), from);
        QVERIFY2(Feedback(*dialog_).contains(
                     QString("%1 bars after bar 7").arg(song_.barStarts.size() - from - 1)),
                 qPrintable(Feedback(*dialog_)));
        // The whole completion undoes as one edit.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Proposed(), lost);
    }

    // Bars a beat off the singing are hatched in the bar-number strip as doubtful, and the line
    // below says so; put back, they are not.
    void barsABeatOffAreMarkedAsDoubtful() {
        Start(Shape(16, 1.0, 1.0, 0), 96.0, 0);
        Propose("findBars");
        ExpectTheSungBars();
        QVERIFY2(Feedback(*dialog_).contains(QString("%1 bars, ").arg(Proposed().size())),
                 qPrintable(Feedback(*dialog_)));
        const std::vector<double> found = Proposed();
        // Bars 9 to 12 a beat late.
        std::vector<double> off = found;
        for (std::size_t i = 8; i < 12; ++i) {
            // Bars 9 to 12 are each moved by a quarter of their own length, one beat in 4/4.
            off[i] += (found[i + 1] - found[i]) / 4.0;
        }
        const double middle = (off[9] + off[10]) / 2.0;
        const auto covered = [&] {
            for (const auto& [from, to] : View().uncertainStretches()) {
                if (from <= middle && middle <= to) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(!covered());
        QVERIFY(Proposal().ReplaceLines(off, "off"));
        QVERIFY(covered());

        // Hatched in the strip there, as it is nowhere outside the doubtful stretches.
        View().ScrollToSeconds(off[7]);
        const QImage image = View().viewport()->grab().toImage();
        const auto hatched = [&](double seconds) {
            const int x = int(std::lround(View().XOf(seconds)));
            int count = 0;
            for (int dx = -8; dx <= 8; ++dx) {
                for (int y = 0; y < NoteEditorView::kRulerHeight; ++y) {
                    count += image.pixelColor(x + dx, y) == NoteEditorView::kUncertainColour;
                }
            }
            // Counts pixels of the exact doubt colour in a 17-pixel band across the strip; more
            // than 10 count as hatched.
            return count > 10;
        };
        QVERIFY(hatched(middle));
        // The hatching says what it means.
        const QPoint over(int(std::lround(View().XOf(middle))), 5);
        // A tooltip event sent straight to the viewport at the hatched point; QTRY waits for the
        // tip to show.
        QHelpEvent help(QEvent::ToolTip, over, View().viewport()->mapToGlobal(over));
        QApplication::sendEvent(View().viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("The singing leaves in doubt which beat is the first"),
                 qPrintable(QToolTip::text()));
        QToolTip::hideText();
        for (std::size_t i = 7; i + 1 < off.size() && View().XOf(off[i + 1]) < image.width(); ++i) {
            const double mid = (off[i] + off[i + 1]) / 2.0;
            bool inStretch = false;
            for (const auto& [from, to] : View().uncertainStretches()) {
                inStretch = inStretch || (from <= mid && mid <= to);
            }
            QCOMPARE(hatched(mid), inStretch);
        }

        // Undo restores the found lines and with them no doubt; discarding clears every stretch.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Proposed(), found);
        QVERIFY(!covered());
        Item("discardBars").trigger();
        QVERIFY(View().uncertainStretches().empty());
    }

    void acceptingThenCreatingWritesTheProposedBars_data() {
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("precise");
        QTest::newRow("16 bars found, one deleted, classic") << 16 << false;
        QTest::newRow("16 bars found, one deleted, precise") << 16 << true;
        // A row above kMaxTaps checks that only the first 95 lines become taps.
        QTest::newRow("100 bars completed, 95 written") << 100 << false;
    }
    void acceptingThenCreatingWritesTheProposedBars() {
        QFETCH(int, bars);
        QFETCH(bool, precise);
        // The full row uses 12 steps at 180 bpm with four taps stored, so completion has taps to
        // start from; the other rows use 16 steps at 96 bpm and no taps.
        const bool overFull = bars > kMaxTaps;
        SongShape shape = Shape(overFull ? 12 : 16, 1.0, 1.0);
        shape.bars = bars;
        Start(shape, overFull ? 180.0 : 96.0, overFull ? 4 : 0);
        dialog_->SetAnalysis(precise ? Analysis::kPrecise : Analysis::kClassic);
        const auto countFile = CountFile();
        // Create is on before any proposal only when count.bin holds a rhythm, which only the full
        // row wrote.
        QCOMPARE(ItemEnabled(*dialog_, IDC_CREATE_MUSIC), overFull);
        if (overFull) {
            Propose("completeBars");
            QVERIFY(Proposed().size() > std::size_t(kMaxTaps));
            QVERIFY2(Feedback(*dialog_).contains("Only the first 95 can be written"),
                     qPrintable(Feedback(*dialog_)));
        } else {
            Propose("findBars");
            // Handle 2 selected and deleted, so the accepted lines differ from a plain search.
            QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, Handle(2));
            QTest::keyClick(&View(), Qt::Key_Delete);
        }
        const std::vector<double> proposed = Proposed();
        const std::vector<double> accepted(
            proposed.begin(),
            proposed.begin() + std::min<std::ptrdiff_t>(kMaxTaps, std::ptrdiff_t(proposed.size())));

        View().setFocus();
        // Return in the focused view accepts the proposal, which then ends.
        QTest::keyClick(&View(), Qt::Key_Return);
        QVERIFY(!Proposal().Pending());
        QVERIFY(Proposed().empty());
        QVERIFY(dialog_->isVisible());
        if (overFull) {
            QVERIFY2(Feedback(*dialog_).contains(
                         QString("Only the first 95 of the %1 proposed").arg(proposed.size())),
                     qPrintable(Feedback(*dialog_)));
        }
        // Drawn as the taps' bar lines where they were proposed.
        QCOMPARE(View().barLines().size(), accepted.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            // Bar lines may differ from the accepted seconds by at most 0.6 ms.
            QVERIFY(std::abs(View().barLines()[i] - accepted[i]) < 0.0006);
        }
        // The taps of a round now: the rhythm on disk stays until a creation uses them.
        QCOMPARE(CountFile(), countFile);
        QVERIFY(ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        const QStringList atRisk = dialog_->Unsaved().AtRisk();
        QVERIFY2(atRisk.join('\n').contains(QString("%1 taps not used").arg(accepted.size())),
                 qPrintable(atRisk.join('\n')));

        // Creating writes the round into count.bin.
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        // Each analysis writes the notes of a bar from where its line stood.
        const BeatTable writtenBeats = LoadBeatTable(root_->paths.beatPath);
        // The precise reading of count.bin gives seconds; the classic one gives samples, divided
        // by 44,100 into seconds.
        std::vector<double> written = bars::BarStartsOfBeats(writtenBeats, clickTiming_);
        if (!precise) {
            written = ClassicBarStarts(writtenBeats, clickTiming_);
            for (double& start : written) {
                start /= 44100.0;
            }
        }
        QCOMPARE(written.size(), accepted.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            QVERIFY(std::abs(written[i] - accepted[i]) < 0.0006);
        }
        // Once the creation has used the round nothing is at risk.
        QVERIFY(dialog_->Unsaved().AtRisk().isEmpty());
    }

    void refusesWhatItCannotDoAndKeepsTheRhythm_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        QTest::newRow("completing one tap") << "one tap"
                                            << "Tap at least two bars first";
        QTest::newRow("a song with no singing") << "silence"
                                                << "Too few bars were found";
        QTest::newRow("no sta.pmt") << "no meter"
                                    << "sta.pmt";
        QTest::newRow("completing taps out of order") << "out of order"
                                                      << "count.bin";
        QTest::newRow("accepting three bars")
            << "three bars"
            << "A rhythm needs at least 4 bars; the proposal holds 3.";
    }
    void refusesWhatItCannotDoAndKeepsTheRhythm() {
        QFETCH(QString, what);
        QFETCH(QString, said);
        // One tap for "one tap", four swapped taps for "out of order", none otherwise.
        Start(Shape(16, 1.0, 1.0), 96.0,
              what == "one tap"        ? 1
              : what == "out of order" ? 4
                                       : 0,
              what == "out of order");
        const auto countFile = CountFile();
        QString told;
        if (what == "one tap") {
            // Completing one tap is refused at once with a feedback line, and the search stays on.
            Item("completeBars").trigger();
            told = Feedback(*dialog_);
            QVERIFY(Item("findBars").isEnabled());
        } else if (what == "silence") {
            // Twenty seconds of zero samples, displayed again before the search.
            root_->WriteSong(MonoSong(std::vector<std::int16_t>(std::size_t(44100 * 20), 0)));
            ClickItem(*dialog_, IDC_DISPLAY_WAVE);
            Item("findBars").trigger();
            QTRY_VERIFY_WITH_TIMEOUT(Item("findBars").isEnabled(), 30000);
            told = Feedback(*dialog_);
        } else if (what == "out of order") {
            Item("completeBars").trigger();
            // The out-of-order taps raise one box naming taps 3 and 2.
            QCOMPARE(answerer_->boxes.size(), std::size_t{1});
            told = answerer_->boxes[0].text;
            QVERIFY2(told.contains("tap 3 (") && told.contains(") does not come after tap 2 ("),
                     qPrintable(told));
            QVERIFY(Item("findBars").isEnabled());
            // Nor is the music data created from them.
            const auto notes = root_->Read(root_->paths.notesPath);
            // Creating from the same taps raises a second box and leaves voice1.bin unchanged.
            ClickItem(*dialog_, IDC_CREATE_MUSIC);
            QCOMPARE(answerer_->boxes.size(), std::size_t{2});
            QVERIFY2(answerer_->boxes[1].text.contains("does not come after tap 2"),
                     qPrintable(answerer_->boxes[1].text));
            QCOMPARE(root_->Read(root_->paths.notesPath), notes);
        } else if (what == "no meter") {
            // Without sta.pmt the search raises one box and stays available.
            std::filesystem::remove(root_->paths.meterPath);
            Item("findBars").trigger();
            QCOMPARE(answerer_->boxes.size(), std::size_t{1});
            told = answerer_->boxes[0].text;
            QVERIFY(Item("findBars").isEnabled());
        } else {
            Propose("findBars");
            while (Proposed().size() > 3) {
                // Lines are deleted from the front until three remain.
                QVERIFY(Proposal().DeleteLine(0));
            }
            View().setFocus();
            QTest::keyClick(&View(), Qt::Key_Return);
            told = Feedback(*dialog_);
            // Accepting three lines is refused, and the proposal stays with its three lines.
            QVERIFY(Proposal().Pending());
            QCOMPARE(Proposed().size(), std::size_t{3});
        }
        QVERIFY2(told.contains(said), qPrintable(told));
        // Every other refusal leaves no proposal pending.
        if (what != "three bars") {
            QVERIFY(!Proposal().Pending());
        }
        // In every row count.bin stays as it was and the dialog stays open.
        QCOMPARE(CountFile(), countFile);
        QVERIFY(dialog_->isVisible());
    }

    void discardingLeavesEverythingAsItWas() {
        Start(Shape(16, 1.0, 1.0), 96.0, 4);
        const auto countFile = CountFile();
        const QString title = dialog_->windowTitle();
        Propose("completeBars");
        // A pending proposal marks the title with "* ".
        QVERIFY(dialog_->windowTitle().startsWith("* "));

        // Unaccepted bars are asked about before they are dropped.
        answerer_->answerNo = true;
        dialog_->close();
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY2(answerer_->boxes[0].text.contains("proposed bars not accepted yet"),
                 qPrintable(answerer_->boxes[0].text));
        QVERIFY(dialog_->isVisible());

        // Discarding restores the title, leaves nothing at risk and hides the tap counter.
        Item("discardBars").trigger();
        QVERIFY(!Proposal().Pending());
        QVERIFY(Proposed().empty());
        QVERIFY(!Item("acceptBars").isEnabled());
        QCOMPARE(dialog_->windowTitle(), title);
        QVERIFY(dialog_->Unsaved().AtRisk().isEmpty());
        QCOMPARE(CountFile(), countFile);
        QCOMPARE(TapsShown(*dialog_), std::nullopt);
        // Undo is the note editor's again: nothing of the proposal comes back.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Proposed().empty());
    }
};

// Runs every private slot as a case, with the data rows of the ones that have them.
QTEST_MAIN(BarProposalTest)
#include "bar_proposal_test.moc"
