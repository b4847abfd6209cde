// The Bars menu: tapping again over a stored rhythm, Space as the tapping key only, and a round
// of taps that needs four before it is created.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <QProcess>
#include <random>

#include "analysis/placed_bars.h"
#include "analysis/precise/precise_analysis.h"
#include "app/bars_menu.h"
#include "app_harness.h"
#include "bars/tap_values.h"
#include "noteeditor/note_editor_view.h"
#include "pageview/wave_frame.h"
#include "precise/barred_song.h"
#include "res/control_ids.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

BeatTable Table(std::initializer_list<std::int32_t> entries) {
    BeatTable table{};
    std::copy(entries.begin(), entries.end(), table.begin());
    return table;
}

}  // namespace

class BarsMenuTest : public QObject {
    Q_OBJECT

  private:
    TempDir configDir_;
    FakeTapClock clock_;
    std::unique_ptr<WorkRoot> root_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<CVoiceEditDlg> dialog_;
    std::unique_ptr<BarsMenu> menu_;

    // The dialog on the demo folder, whose count.bin holds a rhythm, with its song displayed;
    // taps are stored as tapped unless `snap`.
    void Start(bool snap = false) {
        settings_->setValue("snapTapsToSinging", snap);
        dialog_ = StartDialog(*root_, clock_);
        menu_ = std::make_unique<BarsMenu>(*dialog_, *settings_);
        HoldReadBack(*dialog_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    }
    QAction* Item(const char* name) { return menu_->menu().findChild<QAction*>(name); }
    // T, wherever the focus is.
    void PressT(std::int32_t clock) {
        clock_.now = clock;
        QWidget* focus = dialog_->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : dialog_.get(), Qt::Key_T);
    }
    void SpaceAt(std::int32_t clock) {
        clock_.now = clock;
        QWidget* focus = dialog_->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : dialog_.get(), Qt::Key_Space);
    }
    BeatTable Saved() { return LoadBeatTable(root_->paths.beatPath); }

    // A sung song of twelve bars with a strong note on every bar start, and the click timing.
    testing::BarredSong SingInto(WorkRoot& root, int clickTiming) {
        testing::SongShape shape;
        shape.bars = 12;
        shape.rubato = 0.0;
        shape.pickupSteps = 4;
        shape.heldOverBar = 0.0;
        shape.wholeBarRests = 0.0;
        shape.timingWobble = 0.01;
        std::mt19937 random(3);
        testing::BarredSong song = testing::ComposeBarredSong(shape, 96.0, random);
        root.WriteSong(
            testing::MonoWavOf(testing::SingSong(song.sung, testing::Voice{}, song.seconds)));
        SettingsBytes settings = LoadSettings(root.paths.settingsPath);
        settings[0] = static_cast<std::uint8_t>(clickTiming);
        root.WriteSettings(settings);
        return song;
    }
    // A round of taps over the song from its second bar (the transcription hears the song's
    // first notes too late to mark a bar): each bar tapped late as a singer taps (90 ms, +-20 ms),
    // as tap values in the song.
    std::vector<std::int32_t> TapRound(const testing::BarredSong& song, int clickTiming,
                                       std::size_t bars = 6) {
        std::vector<std::int32_t> taps;
        for (std::size_t bar = 1; bar <= bars; ++bar) {
            const double late = 0.090 + (bar % 2 == 0 ? 0.020 : -0.020);
            taps.push_back(bars::TapForBarStart(song.barStarts[bar] + late, clickTiming));
        }
        PressT(50000);
        for (const std::int32_t tap : taps) {
            SpaceAt(50000 + tap);
        }
        return taps;
    }
    std::optional<int> Taps() { return TapsShown(*dialog_); }
    // Whether the notes lane shows any note.
    bool LaneShown() {
        const QImage frame = WaveViewImage(*dialog_);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixelColor(x, y) == WaveFrame::kNoteColour) {
                    return true;
                }
            }
        }
        return false;
    }

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configDir_.path().string()));
    }
    void init() {
        settings_ = std::make_unique<QSettings>(
            QString::fromStdString(configDir_.File("voxmelo.ini")), QSettings::IniFormat);
        settings_->clear();
        root_ = std::make_unique<WorkRoot>();
        answerer_ = std::make_unique<ModalAnswerer>();
    }
    void cleanup() {
        menu_.reset();
        dialog_.reset();
        answerer_.reset();
        root_.reset();
        settings_.reset();
    }

    void theMenuHoldsTapTheBarsOnT() {
        Start();
        QAction* tap = Item("tapTheBars");
        QVERIFY(tap != nullptr);
        QCOMPARE(tap->text().remove('&'), QString("Tap the bars"));
        QCOMPARE(tap->shortcut(), QKeySequence(Qt::Key_T));
        bool inMenuBar = false;
        for (QAction* menu : dialog_->findChild<QMenuBar*>()->actions()) {
            inMenuBar = inMenuBar || menu->menu() == &menu_->menu();
        }
        QVERIFY(inMenuBar);
        QCOMPARE(menu_->menu().title().remove('&'), QString("Bars"));
    }

    // The old rhythm is what count.bin holds, and its music data what the lane and "Listen ...
    // with notes" use, until a creation uses the new taps.
    void tappingAgainReplacesAStoredRhythmOnlyWhenCreated() {
        const BeatTable stored = Saved();
        QVERIFY(stored[4] != 0);
        Start();
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const auto notes = root_->Read(root_->paths.notesPath);
        QVERIFY(LaneShown());
        auto* listenWithNotes = dialog_->findChild<QAbstractButton*>("listenWithNotes");
        QVERIFY(listenWithNotes->isEnabled());
        // Listening alone takes no taps over a stored rhythm.
        ClickItem(*dialog_, IDC_LISTEN);
        SpaceAt(2000);
        QCOMPARE(Taps(), std::nullopt);
        ClickItem(*dialog_, IDC_STOP);

        PressT(10000);
        QVERIFY(SilentDevice().IsOpen());
        QCOMPARE(Taps(), 0);
        for (std::int32_t clock : {10700, 12700, 14700, 16700, 18700}) {
            SpaceAt(clock);
        }
        QCOMPARE(Taps(), 5);
        QCOMPARE(Saved(), stored);
        QCOMPARE(root_->Read(root_->paths.notesPath), notes);
        QVERIFY(LaneShown());
        ClickItem(*dialog_, IDC_STOP);
        QVERIFY(listenWithNotes->isEnabled());
        QVERIFY(dialog_->windowTitle().startsWith("* "));

        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        QCOMPARE(Saved(), Table({0, 700, 2700, 4700, 6700, 8700}));
        QVERIFY(!dialog_->windowTitle().startsWith("* "));
        QVERIFY(LaneShown());
        QCOMPARE(Taps(), 5);
    }

    // Unused taps of a new round are asked about before anything drops them; dropped, the
    // stored rhythm comes back.
    void unusedTapsOfANewRoundAreProtected() {
        const BeatTable stored = Saved();
        Start();
        PressT(1000);
        for (std::int32_t clock : {1500, 2500, 3500}) {
            SpaceAt(clock);
        }
        ClickItem(*dialog_, IDC_STOP);

        answerer_->answerNo = true;
        PressT(5000);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains("3 taps"));
        QVERIFY(!SilentDevice().IsOpen());
        QCOMPARE(Taps(), 3);

        answerer_->answerNo = false;
        ClickItem(*dialog_, IDC_LISTEN);
        QCOMPARE(answerer_->boxes.size(), std::size_t{2});
        QVERIFY(SilentDevice().IsOpen());
        QCOMPARE(Taps(), std::nullopt);
        QVERIFY(!dialog_->windowTitle().startsWith("* "));
        ClickItem(*dialog_, IDC_STOP);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(Saved(), stored);
    }

    // Pressing T while a round is under way keeps its taps.
    void tapTheBarsDuringARoundGoesOn() {
        Start();
        PressT(1000);
        SpaceAt(1500);
        PressT(2000);
        QVERIFY(answerer_->boxes.empty());
        QCOMPARE(Taps(), 1);
    }

    void tapTheBarsNeedsTheSongOnDisplay() {
        dialog_ = StartDialog(*root_, clock_);
        menu_ = std::make_unique<BarsMenu>(*dialog_, *settings_);
        Item("tapTheBars")->trigger();
        QVERIFY(!SilentDevice().IsOpen());
        QCOMPARE(Taps(), std::nullopt);
        QVERIFY(Feedback(*dialog_).contains("Display the song's wave first"));
    }

    void aRoundOfFewerThanFourTapsIsNotCreated_data() {
        QTest::addColumn<bool>("storedRhythm");
        QTest::addColumn<int>("taps");
        for (int taps = 0; taps <= 3; ++taps) {
            QTest::addRow("tapping again, %d taps", taps) << true << taps;
            QTest::addRow("second round, %d taps", taps) << false << taps;
        }
    }
    void aRoundOfFewerThanFourTapsIsNotCreated() {
        QFETCH(bool, storedRhythm);
        QFETCH(int, taps);
        if (!storedRhythm) {
            // A first round, created; then a second one.
            root_->WriteNoRhythm();
            Start();
            clock_.now = 500;
            ClickItem(*dialog_, IDC_LISTEN);
            for (std::int32_t clock : {1000, 2000, 3000, 4000}) {
                SpaceAt(clock);
            }
            ClickItem(*dialog_, IDC_CREATE_MUSIC);
            QCOMPARE(Saved()[4], 3500);
            clock_.now = 20000;
            ClickItem(*dialog_, IDC_LISTEN);
        } else {
            Start();
            PressT(20000);
        }
        const auto countBefore = root_->Read(root_->paths.beatPath);
        const auto notesBefore = root_->Read(root_->paths.notesPath);
        for (int tap = 1; tap <= taps; ++tap) {
            SpaceAt(20000 + 500 * tap);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        QCOMPARE(root_->Read(root_->paths.beatPath), countBefore);
        QCOMPARE(root_->Read(root_->paths.notesPath), notesBefore);
        QVERIFY2(Feedback(*dialog_).contains(
                     QString("needs at least 4 taps, this one has %1").arg(taps)),
                 qPrintable(Feedback(*dialog_)));
        // Refused without stopping the song: the singer taps on and creates.
        QVERIFY(SilentDevice().IsOpen());
        for (int tap = taps + 1; tap <= 4; ++tap) {
            SpaceAt(20000 + 500 * tap);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(Saved(), Table({0, 500, 1000, 1500, 2000}));
    }

    // "Create a music data" snaps every tap; "Delete rhythm" the taps it keeps (every other).
    // Each for the analysis that creates: the two read a tap 100 ms apart.
    void snappedTapsStartTheBarsWhereTheSingingDoes_data() {
        QTest::addColumn<int>("clickTiming");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<Analysis>("analysis");
        QTest::newRow("create, no click shift") << 0 << false << Analysis::kClassic;
        QTest::newRow("create, click timing 25") << 25 << false << Analysis::kClassic;
        QTest::newRow("delete rhythm, click timing 25") << 25 << true << Analysis::kClassic;
        QTest::newRow("precise, no click shift") << 0 << false << Analysis::kPrecise;
        QTest::newRow("precise, click timing 25") << 25 << false << Analysis::kPrecise;
    }
    void snappedTapsStartTheBarsWhereTheSingingDoes() {
        QFETCH(int, clickTiming);
        QFETCH(bool, thin);
        QFETCH(Analysis, analysis);
        const testing::BarredSong song = SingInto(*root_, clickTiming);
        Start(true);
        dialog_->SetAnalysis(analysis);
        QVERIFY(Item("snapTaps")->isChecked());
        std::vector<std::int32_t> tapped = TapRound(song, clickTiming, thin ? 9 : 6);
        std::vector<std::size_t> tappedBars;
        for (std::size_t bar = 1; bar <= tapped.size(); ++bar) {
            tappedBars.push_back(bar);
        }
        ClickItem(*dialog_, thin ? IDC_DELETE_RHYTHM : IDC_CREATE_MUSIC);
        QCOMPARE(answerer_->boxes.size(), std::size_t{thin});
        QVERIFY(QApplication::overrideCursor() == nullptr);
        if (thin) {
            // The first tap kept, then every other one.
            std::vector<std::int32_t> kept;
            std::vector<std::size_t> keptBars;
            for (std::size_t i = 0; i < tapped.size(); i += 2) {
                kept.push_back(tapped[i]);
                keptBars.push_back(tappedBars[i]);
            }
            tapped = kept;
            tappedBars = keptBars;
        }

        const FileByteSource file(root_->paths.songPath);
        const SampleData data = LocateSampleData(file);
        const auto notes = precise::TranscribeSong(file, data.offset, data.offset + data.bytes,
                                                   LoadSettings(root_->paths.settingsPath)[1]);
        const BeatTable saved = Saved();
        QCOMPARE(saved[0], 0);
        QCOMPARE(saved[tapped.size() + 1], 0);
        for (std::size_t tap = 0; tap < tapped.size(); ++tap) {
            const std::int32_t stored = saved[tap + 1];
            QVERIFY(stored != tapped[tap]);
            // Where the analysis writes the notes of the bar from.
            BeatTable one{};
            one[1] = stored;
            const double start = analysis == Analysis::kClassic
                                     ? ClassicBarStarts(one, clickTiming)[0] / 44100.0
                                     : bars::BarStartOfTap(stored, clickTiming);
            const double sung = song.barStarts[tappedBars[tap]];
            QVERIFY2(std::abs(start - sung) < 0.050,
                     qPrintable(QString("tap %1 starts its bar at %2 s, sung at %3 s")
                                    .arg(tap)
                                    .arg(start)
                                    .arg(sung)));
            // Stored as the tap whose notes the analysis writes from a sung onset.
            bool onOnset = false;
            for (const auto& note : notes) {
                onOnset = onOnset ||
                          bars::TapForNotesFrom(note.onsetSeconds, clickTiming, analysis) == stored;
            }
            QVERIFY2(onOnset, qPrintable(QString("tap %1").arg(tap)));
        }
        QCOMPARE(TapsShown(*dialog_), int(tapped.size()));
    }

    // With the snap on, a round of taps shows before its creation where the bars will go,
    // dashed, and the line below says how late the taps came; the creation stores the taps
    // whose bars start there, and the preview goes. Turning the snap off takes it away.
    void aHeldRoundShowsWhereTheSnapPutsTheBars_data() {
        QTest::addColumn<int>("clickTiming");
        QTest::addColumn<Analysis>("analysis");
        QTest::newRow("classic") << 0 << Analysis::kClassic;
        QTest::newRow("precise, click timing 25") << 25 << Analysis::kPrecise;
    }
    void aHeldRoundShowsWhereTheSnapPutsTheBars() {
        QFETCH(int, clickTiming);
        QFETCH(Analysis, analysis);
        const testing::BarredSong song = SingInto(*root_, clickTiming);
        Start(true);
        dialog_->SetAnalysis(analysis);
        auto* view = dialog_->findChild<NoteEditorView*>();
        // Bars 2 to 7 tapped 250 ms late, +-20 ms.
        PressT(50000);
        const std::size_t bars = 6;
        for (std::size_t bar = 1; bar <= bars; ++bar) {
            const double late = 0.250 + (bar % 2 == 0 ? 0.020 : -0.020);
            SpaceAt(50000 + std::int32_t(std::lround((song.barStarts[bar] + late) * 1000.0)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(view->proposedBarLines().size(), bars, 30000);
        const std::vector<double> preview = view->proposedBarLines();
        for (std::size_t i = 0; i < bars; ++i) {
            QVERIFY2(std::abs(preview[i] - song.barStarts[i + 1]) < 0.070,
                     qPrintable(QString("bar %1 previewed at %2 s, sung at %3 s")
                                    .arg(i + 2)
                                    .arg(preview[i])
                                    .arg(song.barStarts[i + 1])));
        }
        const QString said = Feedback(*dialog_);
        const QRegularExpressionMatch late =
            QRegularExpression(R"(^Your taps came (-?\d+) ms after the bar starts\. The dashed )")
                .match(said);
        QVERIFY2(late.hasMatch(), qPrintable(said));
        QVERIFY2(std::abs(late.captured(1).toInt() - 250) <= 40, qPrintable(said));

        // Off and on again: the preview goes and comes back as it was.
        Item("snapTaps")->trigger();
        QVERIFY(view->proposedBarLines().empty());
        Item("snapTaps")->trigger();
        QCOMPARE(view->proposedBarLines(), preview);

        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(view->proposedBarLines().empty());
        // Drawn where the preview showed them.
        QCOMPARE(view->barLines().size(), bars);
        for (std::size_t i = 0; i < bars; ++i) {
            QVERIFY2(std::abs(view->barLines()[i] - preview[i]) < 0.0006,
                     qPrintable(QString("bar %1 drawn at %2 s, previewed at %3 s")
                                    .arg(i + 2)
                                    .arg(view->barLines()[i])
                                    .arg(preview[i])));
        }
        const BeatTable saved = Saved();
        for (std::size_t i = 0; i < bars; ++i) {
            // Where the analysis writes the notes of the bar from.
            BeatTable one{};
            one[1] = saved[i + 1];
            const double start = analysis == Analysis::kClassic
                                     ? ClassicBarStarts(one, clickTiming)[0] / 44100.0
                                     : bars::BarStartOfTap(one[1], clickTiming);
            QVERIFY2(std::abs(start - preview[i]) < 0.0006,
                     qPrintable(QString("bar %1 created at %2 s, previewed at %3 s")
                                    .arg(i + 2)
                                    .arg(start)
                                    .arg(preview[i])));
        }
    }

    // Off, the taps are stored as tapped and the creation writes what the command-line tool
    // writes from them.
    void unsnappedTapsAreStoredAsTapped() {
        const testing::BarredSong song = SingInto(*root_, 25);
        Start(false);
        QVERIFY(!Item("snapTaps")->isChecked());
        const std::vector<std::int32_t> tapped = TapRound(song, 25);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        BeatTable expected{};
        std::copy(tapped.begin(), tapped.end(), expected.begin() + 1);
        QCOMPARE(Saved(), expected);

        WorkRoot byTool;
        SingInto(byTool, 25);
        byTool.WriteBeats(expected);
        QProcess tool;
        tool.start(VOXMELO_CLI,
                   {"create", "--quiet", "--root", QString::fromStdString(byTool.root())});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        for (auto file : {&WorkPaths::mixPath, &WorkPaths::beatPath, &WorkPaths::notesPath,
                          &WorkPaths::octavePath}) {
            QVERIFY2(root_->Read(root_->paths.*file) == byTool.Read(byTool.paths.*file),
                     (root_->paths.*file).c_str());
        }
    }

    // The demo's bars tapped as a singer taps, late by 60 to 110 ms, then snapped: the classic
    // analysis writes the very notes that taps right on the bar starts give it (stored late
    // by its 100 ms of lead, every change of note came a step early with stray sixteenths).
    void lateSnappedTapsGiveTheClassicNotesOfTapsOnTheBeat_data() {
        QTest::addColumn<int>("lateMs");
        QTest::newRow("60 ms late") << 60;
        QTest::newRow("80 ms late") << 80;
        QTest::newRow("110 ms late") << 110;
    }
    void lateSnappedTapsGiveTheClassicNotesOfTapsOnTheBeat() {
        QFETCH(int, lateMs);
        const BeatTable onTheBeat = Saved();
        Start(true);
        dialog_->SetAnalysis(Analysis::kClassic);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const auto notesOnTheBeat = root_->Read(root_->paths.notesPath);
        const auto octavesOnTheBeat = root_->Read(root_->paths.octavePath);

        PressT(50000);
        for (int bar = 1; bar < kBeatEntries && onTheBeat[bar] != 0; ++bar) {
            SpaceAt(50000 + onTheBeat[bar] + lateMs);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(Saved() != onTheBeat);
        QCOMPARE(root_->Read(root_->paths.notesPath), notesOnTheBeat);
        QCOMPARE(root_->Read(root_->paths.octavePath), octavesOnTheBeat);
    }

    // On unless turned off, and kept in the user's settings for the next dialog.
    void theSnapOptionIsKept() {
        settings_->clear();
        QVERIFY(BarsMenu::SnapSaved(*settings_));
        dialog_ = StartDialog(*root_, clock_);
        menu_ = std::make_unique<BarsMenu>(*dialog_, *settings_);
        QVERIFY(Item("snapTaps")->isChecked());
        Item("snapTaps")->trigger();
        QVERIFY(!Item("snapTaps")->isChecked());
        QSettings reread(settings_->fileName(), QSettings::IniFormat);
        QVERIFY(!BarsMenu::SnapSaved(reread));

        menu_.reset();
        dialog_.reset();
        const testing::BarredSong song = SingInto(*root_, 0);
        dialog_ = StartDialog(*root_, clock_);
        menu_ = std::make_unique<BarsMenu>(*dialog_, reread);
        QVERIFY(!Item("snapTaps")->isChecked());
        HoldReadBack(*dialog_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        const std::vector<std::int32_t> tapped = TapRound(song, 0);
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QCOMPARE(Saved()[1], tapped[0]);
    }

    // The note text holds bars in pairs: with an odd number of bars the last one is drawn as not
    // written, and the line after the creation says so and what to do.
    void anOddLastBarIsShownAsNotWritten_data() {
        QTest::addColumn<int>("taps");
        QTest::newRow("four bars") << 4;
        QTest::newRow("five bars") << 5;
        QTest::newRow("seven bars") << 7;
    }
    void anOddLastBarIsShownAsNotWritten() {
        QFETCH(int, taps);
        Start();
        PressT(1000);
        std::vector<std::int32_t> tapped;
        for (int tap = 1; tap <= taps; ++tap) {
            tapped.push_back(1500 * tap);
            SpaceAt(1000 + tapped.back());
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
        const bool odd = taps % 2 != 0;
        const QString written = odd ? QString("%1 of %2 bars written").arg(taps - 1).arg(taps)
                                    : QString("%1 bars written").arg(taps);
        QVERIFY2(Feedback(*dialog_).startsWith(written), qPrintable(Feedback(*dialog_)));
        QCOMPARE(Feedback(*dialog_).contains(
                     "the last bar has no notes: bars are written in pairs, tap one more bar"),
                 odd);

        auto* view = dialog_->findChild<NoteEditorView*>();
        QCOMPARE(view->WrittenBars(), taps / 2 * 2);
        view->ScrollToSeconds(0.0);
        const QImage image = view->viewport()->grab().toImage();
        const int clickTiming = LoadSettings(root_->paths.settingsPath)[0];
        const double lastStart = view->XOf(bars::BarStartOfTap(tapped.back(), clickTiming));
        QVERIFY(lastStart > view->RowsRect().left() && lastStart < image.width() - 20);
        int before = 0;
        int inLastBar = 0;
        // Below the label, which moves left where the last bar begins too near the edge.
        for (int y = view->RowsRect().top() + 40; y < view->RowsRect().bottom(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == NoteEditorView::kUnwrittenColour) {
                    ++(x < lastStart - 1 ? before : inLastBar);
                }
            }
        }
        QCOMPARE(before, 0);
        QCOMPARE(inLastBar > 100, odd);
    }

    // Every button of the dialog with the focus, before a listening, while one takes taps and
    // after its song has ended: Space presses none of them.
    void spaceNeverPressesAFocusedButton_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("moment");
        const std::pair<int, const char*> buttons[] = {
            {IDC_STOP, "Stop"},
            {IDC_LISTEN, "Listen"},
            {IDC_DISPLAY_WAVE, "Display"},
            {IDC_PAGE_PREV, "<"},
            {IDC_PAGE_NEXT, ">"},
            {IDC_CREATE_MUSIC, "Create"},
            {IDC_DELETE_RHYTHM, "Delete rhythm"},
            {IDC_OCTAVE_MELODY, "octave melody"},
            {IDC_OCTAVE_DIRECT, "octave direct"},
            {IDC_SAMPLE_005, "window 0.05"},
            {IDC_SAMPLE_010, "window 0.10"},
        };
        for (const auto& [id, name] : buttons) {
            for (const char* moment : {"before", "listening", "stopped"}) {
                QTest::addRow("%s, %s", name, moment) << id << QString(moment);
            }
        }
        // A round of taps makes the notes of the old ones unavailable.
        QTest::addRow("Listen with notes, before") << -1 << QString("before");
    }
    void spaceNeverPressesAFocusedButton() {
        QFETCH(int, id);
        QFETCH(QString, moment);
        Start();
        auto* button = id >= 0 ? qobject_cast<QAbstractButton*>(dialog_->GetDlgItem(id))
                               : dialog_->findChild<QAbstractButton*>("listenWithNotes");
        QVERIFY(button != nullptr);
        if (id < 0) {
            // Notes to listen to.
            ClickItem(*dialog_, IDC_CREATE_MUSIC);
        }
        if (moment != "before") {
            PressT(1000);
        }
        if (moment == "stopped") {
            ClickItem(*dialog_, IDC_STOP);
        }
        const bool open = SilentDevice().IsOpen();
        const bool checked = button->isChecked();
        QVERIFY(button->isEnabled());
        button->setFocus();
        QCOMPARE(dialog_->focusWidget(), button);
        QSignalSpy pressed(button, &QAbstractButton::pressed);
        SpaceAt(3000);
        // Held down, the key repeats.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(button, &repeat);
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(button->isChecked(), checked);
        QCOMPARE(SilentDevice().IsOpen(), open);
        QVERIFY(answerer_->boxes.empty());
        const std::optional<int> taps =
            moment == "before" ? std::nullopt : std::optional<int>(moment == "listening");
        QCOMPARE(Taps(), taps);
    }
};

QTEST_MAIN(BarsMenuTest)
#include "bars_menu_test.moc"
