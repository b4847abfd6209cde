// The parts that make the dialog a workbench: the playback cursor, tapping by key and click
// with undo, the notes lane, the whole-song strip, the feedback line and the mended faults.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cmath>
#include <filesystem>

#include "app_harness.h"
#include "fake_wave_out_device.h"
#include "pageview/song_overview_strip.h"
#include "pageview/wave_frame.h"
#include "practice/placed_notes.h"
#include "res/control_ids.h"
#include "songpages/play_time.h"
#include "songpages/wave_page.h"
#include "wav_builder.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

int ColumnOf(double x, int width) {
    return width / 2 + static_cast<int>(std::lround(x * width / 1000.0));
}
int RowOf(int y, int height) {
    return height / 2 - static_cast<int>(std::lround(y * height / 600.0));
}

// The frame's column of sample `sample` of the song while page `page` is shown.
int FrameColumn(double sample, int page, int width) {
    return ColumnOf(WavePageX(sample - page * double(kWavePageSamples)), width);
}

}  // namespace

class WorkbenchTest : public QObject, protected DialogCase {
    Q_OBJECT

  private:
    // Played to by the dialog: it goes after the dialog.
    std::unique_ptr<FakeWaveOutDevice> device_;

    void Start() {
        dialog_ = StartDialog(*root_, clock_, *device_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
    }
    QWidget* Surface() { return dialog_->GetDlgItem(IDC_STOP)->parentWidget(); }
    QImage Frame() { return WaveViewImage(*dialog_); }
    QLabel& PlayTime() { return PanelLabel(*dialog_, "playTime"); }
    QLabel& TapCounter() { return PanelLabel(*dialog_, "tapCounter"); }
    QString Message() { return Feedback(*dialog_); }
    QPushButton& ListenWithNotes() { return *dialog_->findChild<QPushButton*>("listenWithNotes"); }
    SongOverviewStrip& Overview() { return *dialog_->findChild<SongOverviewStrip*>(); }
    BeatTable Saved() { return LoadBeatTable(root_->paths.beatPath); }
    void Create() {
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY(answerer_->boxes.empty());
    }
    // Whether the page shows the notes lane: any pixel in the notes' colour.
    bool LaneShown() {
        const QImage frame = Frame();
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixelColor(x, y) == WaveFrame::kNoteColour) {
                    return true;
                }
            }
        }
        return false;
    }
    bool CursorShown() {
        const QImage frame = Frame();
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixelColor(x, RowOf(250, frame.height())) == WaveFrame::kCursorColour) {
                return true;
            }
        }
        return false;
    }
    void Listen(std::int32_t clock) {
        clock_.now = clock;
        ClickItem(*dialog_, IDC_LISTEN);
    }
    void SpaceAt(std::int32_t clock) {
        clock_.now = clock;
        QTest::keyClick(dialog_->focusWidget() ? dialog_->focusWidget() : dialog_.get(),
                        Qt::Key_Space);
    }
    void ClickAt(std::int32_t clock) {
        clock_.now = clock;
        LeftClick(Surface(), QPoint(Surface()->width() / 2, Surface()->height() - 20));
    }
    double SongSeconds() { return (root_->Read(root_->paths.songPath).size() - 44) / 88200.0; }
    // Waits for the cursor poll to have seen what the device reports now: the time played
    // shows that sample.
    bool CursorAt(double sample) {
        const QString readout = QString::fromStdString(PlayReadout(sample / 44100, SongSeconds()));
        return QTest::qWaitFor([&] { return PlayTime().text() == readout; }, 2000);
    }

  private slots:
    void init() {
        SetUpCase();
        device_ = std::make_unique<FakeWaveOutDevice>();
    }
    void cleanup() {
        TearDownCase();
        device_.reset();
    }

    void theCursorStandsWhereTheDeviceHasPlayedAndTheViewFollows() {
        Start();
        QCOMPARE(PlayTime().text(), QString("0:00.0 / 0:%1").arg(SongSeconds(), 4, 'f', 1, '0'));
        QVERIFY(!CursorShown());
        ClickItem(*dialog_, IDC_LISTEN);
        QVERIFY(device_->IsOpen());

        // Two buffers of 65,536 bytes played: 65,536 samples, the first of page 2.
        QVERIFY(device_->FinishNext());
        QVERIFY(device_->FinishNext());
        QVERIFY(CursorAt(65536));
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString("2"));
        QVERIFY(PlayTime().text().startsWith("0:01.4 / "));
        const QImage frame = Frame();
        const int column = FrameColumn(65536, 2, frame.width());
        QCOMPARE(frame.pixelColor(column, RowOf(250, frame.height())), WaveFrame::kCursorColour);
        SongOverviewStrip& strip = Overview();
        QCOMPARE(strip.grab().toImage().pixelColor(strip.XOf(65536), strip.height() / 2 + 1),
                 WaveFrame::kCursorColour);

        // A third buffer, then Stop: the cursor stays where the sound stopped.
        QVERIFY(device_->FinishNext());
        QVERIFY(CursorAt(98304));
        ClickItem(*dialog_, IDC_STOP);
        QVERIFY(!device_->IsOpen());
        QTest::qWait(120);
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString("3"));
        const QImage stopped = Frame();
        QCOMPARE(stopped.pixelColor(FrameColumn(98304, 3, stopped.width()),
                                    RowOf(250, stopped.height())),
                 WaveFrame::kCursorColour);
        QVERIFY(PlayTime().text().startsWith("0:02.2 / "));
    }

    void spaceAndClicksTapOnlyWhileTheSongPlaysAndBackspaceTakesOneBack() {
        root_->WriteNoRhythm();
        Start();
        QVERIFY(TapCounter().isHidden());
        // Before any listening neither is a tap.
        SpaceAt(500);
        ClickAt(600);
        QVERIFY(TapCounter().isHidden());

        Listen(10000);
        QVERIFY(TapCounter().isVisible());
        QCOMPARE(TapCounter().text(), QString("Taps: 0"));
        SpaceAt(10300);
        ClickAt(10600);
        QCOMPARE(TapCounter().text(), QString("Taps: 2"));

        // Each tap is a bar line at once, on the page and in the strip.
        const QImage frame = Frame();
        const int row = RowOf(250, frame.height());
        for (double ms : {300.0, 600.0}) {
            QCOMPARE(frame.pixelColor(FrameColumn(ms * 44.1, 0, frame.width()), row),
                     WaveFrame::kBarLineColour);
        }
        SongOverviewStrip& strip = Overview();
        QCOMPARE(strip.grab().toImage().pixelColor(strip.XOf(600 * 44.1), 2),
                 WaveFrame::kBarLineColour);

        // Backspace takes the last tap back, and its line.
        QTest::keyClick(dialog_.get(), Qt::Key_Backspace);
        QCOMPARE(TapCounter().text(), QString("Taps: 1"));
        const QImage after = Frame();
        QVERIFY(after.pixelColor(FrameColumn(600 * 44.1, 0, after.width()), row) !=
                WaveFrame::kBarLineColour);

        // Stopped: Space and clicks are no taps; Backspace still takes one back.
        ClickItem(*dialog_, IDC_STOP);
        SpaceAt(11000);
        ClickAt(11200);
        QCOMPARE(TapCounter().text(), QString("Taps: 1"));
        QTest::keyClick(dialog_.get(), Qt::Key_Backspace);
        QCOMPARE(TapCounter().text(), QString("Taps: 0"));
    }

    void aLateSpaceAfterTheSongEndedPressesNothing() {
        root_->WriteNoRhythm();
        Start();
        Listen(1000);
        SpaceAt(1500);
        QWidget* listen = dialog_->GetDlgItem(IDC_LISTEN);
        listen->setFocus();
        while (device_->FinishNext()) {
            QCoreApplication::processEvents();
        }
        // Played out: the cursor stands at the song's end.
        QVERIFY(CursorAt(std::floor(SongSeconds() * 44100)));
        QVERIFY(!device_->IsOpen());
        // Not a tap, and not a press of the focused "Listen to the song" either.
        QTest::keyClick(listen, Qt::Key_Space);
        QCOMPARE(TapCounter().text(), QString("Taps: 1"));
        QVERIFY(answerer_->boxes.empty());
        QVERIFY(!device_->IsOpen());
    }

    void takingBackTheFourthTapTakesBackTheRhythm() {
        root_->WriteNoRhythm();
        Start();
        Listen(1000);
        for (std::int32_t clock : {2000, 3000, 4000, 5000}) {
            SpaceAt(clock);
        }
        QVERIFY(ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        QTest::keyClick(dialog_.get(), Qt::Key_Backspace);
        QVERIFY(!ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
        QVERIFY(!ItemEnabled(*dialog_, IDC_DELETE_RHYTHM));
        QCOMPARE(ItemText(*dialog_, IDC_STATUS), QString("The song doesn't has rhythm."));
        SpaceAt(5500);
        QVERIFY(ItemEnabled(*dialog_, IDC_CREATE_MUSIC));
    }

    void tapsAreCorrectedByTheDelayOfWhatTheDeviceHasPlayed() {
        root_->WriteNoRhythm();
        Start();
        Listen(10000);
        // 65,536 bytes (743.0 ms) reported as played when the clock says 843 ms have passed.
        QVERIFY(device_->FinishNext());
        clock_.now = 10843;
        QVERIFY(CursorAt(32768));
        SpaceAt(12000);
        // A later reading with less lag (44 ms) is closer to the truth.
        QVERIFY(device_->FinishNext());
        clock_.now = 11530;
        QVERIFY(CursorAt(65536));
        for (std::int32_t clock : {13000, 14000, 15000}) {
            SpaceAt(clock);
        }
        Create();
        QCOMPARE(Saved(), (BeatTable{0, 1900, 2956, 3956, 4956}));
        // A new listening measures afresh.
        Listen(20000);
        for (std::int32_t clock : {21000, 22000, 23000, 24000}) {
            SpaceAt(clock);
        }
        Create();
        QCOMPARE(Saved(), (BeatTable{0, 1000, 2000, 3000, 4000}));
    }

    void listeningAgainAsksBeforeDroppingUnusedTaps() {
        root_->WriteNoRhythm();
        Start();
        Listen(1000);
        SpaceAt(1500);
        SpaceAt(2000);
        ClickItem(*dialog_, IDC_STOP);

        answerer_->answerNo = true;
        Listen(5000);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains("2 taps"));
        QVERIFY(!device_->IsOpen());
        QCOMPARE(TapsShown(*dialog_), 2);

        answerer_->answerNo = false;
        Listen(6000);
        QCOMPARE(answerer_->boxes.size(), std::size_t{2});
        QVERIFY(device_->IsOpen());
        QCOMPARE(TapsShown(*dialog_), 0);

        // Taps that a creation has used are not asked about.
        for (std::int32_t clock : {6500, 8500, 10500, 12500}) {
            SpaceAt(clock);
        }
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        QVERIFY2(Message().contains("bars written"),
                 qPrintable(Message() + QString::number(answerer_->boxes.size())));
        // Taken from the listening that started at 6000.
        QCOMPARE(Saved(), (BeatTable{0, 500, 2500, 4500, 6500}));
        Listen(30000);
        QCOMPARE(answerer_->boxes.size(), std::size_t{2});
        QVERIFY(device_->IsOpen());
    }

    void theNotesLaneShowsEachNoteOverItsSteps() {
        Start();
        QVERIFY(!LaneShown());
        QVERIFY(!ListenWithNotes().isEnabled());
        Create();
        QVERIFY(LaneShown());
        // The notes of the music data as written.
        const std::vector<PlacedNote> notes = LoadPlacedMusic(root_->paths).notes;
        QVERIFY(notes.size() >= 5);
        // The demo's seven bars: the last one has no notes.
        const auto bars = root_->Read(root_->paths.notesPath).size() / 200;
        QCOMPARE(Message(), QString("%1 of %2 bars written; the last bar has no notes: bars are "
                                    "written in pairs, tap one more bar")
                                .arg(bars - 1)
                                .arg(bars));
        QVERIFY(ListenWithNotes().isEnabled());

        // On every page up to the third note's end: each note's box in its colour over its
        // steps, the lane's own colour where no note stands.
        const int lastPage = SongView_PageOf(notes[2].end);
        for (int page = 0; page <= lastPage; ++page) {
            const QImage frame = Frame();
            const int w = frame.width();
            const int row = RowOf(WaveFrame::kLaneBottom + 4, frame.height());
            for (int x = ColumnOf(kBackgroundLeft, w) + 1; x < ColumnOf(kBackgroundRight, w) - 1;
                 ++x) {
                bool inNote = false;
                bool nearEdge = false;
                for (const PlacedNote& note : notes) {
                    const int left = FrameColumn(note.start, page, w);
                    const int right = FrameColumn(note.end, page, w);
                    inNote = inNote || (x > left + 1 && x < right - 1);
                    nearEdge = nearEdge || std::abs(x - left) <= 1 || std::abs(x - right) <= 1;
                }
                if (nearEdge) {
                    continue;
                }
                const QColor pixel = frame.pixelColor(x, row);
                // The note's name is written into its box; a box pixel is note colour or text.
                if (inNote) {
                    QVERIFY2(pixel != QColor(235, 235, 235), qPrintable(QString::number(x)));
                } else {
                    QVERIFY2(pixel != WaveFrame::kNoteColour, qPrintable(QString::number(x)));
                }
            }
            ClickItem(*dialog_, IDC_PAGE_NEXT);
        }

        // The lane comes back at start-up while the music data belongs to count.bin.
        dialog_.reset();
        dialog_ = StartDialog(*root_, clock_, *device_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QVERIFY(LaneShown());
        QVERIFY(ListenWithNotes().isEnabled());
        dialog_.reset();
        root_->WriteBeats(BeatTable{0, 500, 2500});
        dialog_ = StartDialog(*root_, clock_, *device_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QVERIFY(!LaneShown());
        QVERIFY(!ListenWithNotes().isEnabled());
        QVERIFY(answerer_->boxes.empty());
    }

    // The stored rhythm's bar lines stand where the creation placed the bars, on the notes:
    // the precise analysis heard the demo's taps on the beat and moved its bars 100 ms later.
    void theBarLinesStandWhereTheCreationPlacedTheBars() {
        const std::string create = std::string(VOXMELO_CLI) +
                                   " create --quiet --analysis precise --root " + root_->root() +
                                   " >/dev/null";
        QCOMPARE(std::system(create.c_str()), 0);
        const std::vector<double> placed = LoadPlacedMusic(root_->paths).barStarts;
        const double tapped = (Saved()[1] - 100) * 44.1;
        QVERIFY(std::abs(placed[0] - tapped - 4410) < 0.02 * 44100);
        Start();
        const QImage frame = Frame();
        const int row = RowOf(250, frame.height());
        QCOMPARE(frame.pixelColor(FrameColumn(placed[0], 0, frame.width()), row),
                 WaveFrame::kBarLineColour);
        QVERIFY(frame.pixelColor(FrameColumn(tapped, 0, frame.width()), row) !=
                WaveFrame::kBarLineColour);
        SongOverviewStrip& strip = Overview();
        QCOMPARE(strip.grab().toImage().pixelColor(strip.XOf(placed[1]), 2),
                 WaveFrame::kBarLineColour);
    }

    void listenWithNotesPlaysTheNotesPracticeFile() {
        Start();
        ClickItem(*dialog_, IDC_CREATE_MUSIC);
        const auto mixBefore = root_->Read(root_->paths.mixPath);
        // In a folder that does not exist yet, as the cache folder of a fresh account.
        const std::string practice = root_->root() + "/cache/voxmelo/notes-practice.wav";
        dialog_->SetNotesPracticePath(practice);
        LeftClick(&ListenWithNotes());
        QVERIFY(answerer_->boxes.empty());
        QVERIFY(device_->IsOpen());
        QCOMPARE(device_->openedFormat.channels(), std::uint16_t{2});
        QCOMPARE(std::filesystem::file_size(practice),
                 44 + 2 * (root_->Read(root_->paths.songPath).size() - 44));
        QCOMPARE(root_->Read(root_->paths.mixPath), mixBefore);
    }

    void aClickOnTheStripShowsThatPageAndTheWheelPages() {
        Start();
        SongOverviewStrip& strip = Overview();
        const double samples = (root_->Read(root_->paths.songPath).size() - 44) / 2.0;
        const int x = strip.width() * 3 / 5;
        const int expected = static_cast<int>((x + 0.5) * samples / strip.width() / 32768);
        ClickItem(*dialog_, IDC_LISTEN);
        LeftClick(&strip, QPoint(x, strip.height() / 2));
        QVERIFY(!device_->IsOpen());
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString::number(expected));
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_OFFSET), QString::number(expected * 65536));
        // The page is drawn: its waveform differs from page 0's.
        const QImage shown = Frame();
        ClickItem(*dialog_, IDC_PAGE_PREV);
        QVERIFY(Frame() != shown);

        auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(5, 5), strip.mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(&strip, &event);
        };
        wheel(-120);
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString::number(expected));
        wheel(120);
        wheel(120);
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString::number(expected - 2));
        // The strip stops at the pages ">" reaches.
        LeftClick(&strip, QPoint(strip.width() - 1, 5));
        ClickItem(*dialog_, IDC_PAGE_NEXT);
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER),
                 QString::number(PageLimit(root_->Read(root_->paths.songPath).size()) - 1));
    }

    void oneFailedPlaybackIsOneBoxNamingTheFile() {
        // The header promises 400,000 bytes of samples; the file holds 100,000.
        root_->WriteSong(MonoWav(400000, 100000));
        Start();
        ClickItem(*dialog_, IDC_LISTEN);
        QTest::qWait(50);
        while (device_->FinishNext()) {
            QTest::qWait(10);
        }
        QTest::qWait(50);
        QCOMPARE(answerer_->boxes.size(), std::size_t{1});
        QVERIFY(answerer_->boxes[0].text.contains(QString::fromStdString(root_->paths.songPath)));
        // The length box shows what the file holds.
        QCOMPARE(ItemText(*dialog_, IDC_SONG_LENGTH), QString::number(44 + 100000));
        QVERIFY(dialog_->GetDlgItem(IDC_SONG_LENGTH)->toolTip().contains("400044"));
    }

    void theCountersShowEveryDigitOfALongSong() {
        // 20 minutes of silence, held sparsely on disk: nine digits of length and page offset.
        const std::uint32_t bytes = 20 * 60 * 44100 * 2;
        root_->WriteSong(MonoWav(bytes, 0));
        std::filesystem::resize_file(root_->paths.songPath, 44 + std::uintmax_t(bytes));
        Start();
        LeftClick(&Overview(), QPoint(Overview().width() - 1, 5));
        const int ids[] = {IDC_SONG_LENGTH, IDC_PAGE_OFFSET, IDC_PAGE_NUMBER};
        for (int id : ids) {
            auto* box = qobject_cast<QLineEdit*>(dialog_->GetDlgItem(id));
            // Painted, the box knows which characters it shows at its two ends.
            box->grab();
            const QRect text = box->contentsRect().adjusted(3, 0, -3, 0);
            QVERIFY2(box->cursorPositionAt(QPoint(text.left(), text.center().y())) == 0 &&
                         box->cursorPositionAt(QPoint(text.right(), text.center().y())) ==
                             box->text().size(),
                     qPrintable(box->text()));
        }
        QCOMPARE(ItemText(*dialog_, IDC_SONG_LENGTH), QString::number(44 + std::uint64_t(bytes)));
    }

    void theStatusIsReadWholeAndTheCountersAreLabelled() {
        root_->WriteNoRhythm();
        Start();
        auto* status = qobject_cast<QLineEdit*>(dialog_->GetDlgItem(IDC_STATUS));
        QCOMPARE(status->text(), QString("The song doesn't has rhythm."));
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <
                status->contentsRect().width());
        QVERIFY(status->font().pointSizeF() >= 6);

        const char* labels[] = {"length", "page at", "page"};
        const int ids[] = {IDC_SONG_LENGTH, IDC_PAGE_OFFSET, IDC_PAGE_NUMBER};
        for (int i = 0; i < 3; ++i) {
            QLabel* found = nullptr;
            for (QLabel* label : dialog_->findChildren<QLabel*>()) {
                if (label->text().section(' ', 0, -2) == labels[i] || label->text() == labels[i]) {
                    found = label;
                }
            }
            QVERIFY2(found != nullptr, labels[i]);
            const QRect box = dialog_->GetDlgItem(ids[i])->geometry();
            QVERIFY(found->x() > box.right());
            QCOMPARE(found->y(), box.y());
            // Beside the original dialog, whose surface keeps its size.
            QCOMPARE(found->parentWidget()->pos(), Surface()->mapTo(dialog_.get(), QPoint(0, 0)));
            QVERIFY(found->geometry().right() < found->parentWidget()->width());
        }
        QVERIFY(dialog_->GetDlgItem(IDC_SONG_LENGTH)->toolTip().contains("0:15.0"));
    }

  private:
    static int SongView_PageOf(double sample) { return static_cast<int>(sample / 32768); }
};

QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
