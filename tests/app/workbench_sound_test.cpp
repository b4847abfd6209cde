// The cursor and the tap correction on a real sound server (the private one of
// tools/test-pulse.sh, whose default sink is a null sink), timed by the system's clock.
#include <QElapsedTimer>
#include <QtTest/QTest>
#include <cmath>
#include <cstdlib>

#include <QLabel>
#include <optional>

#include "app_harness.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/control_ids.h"
#include "songpages/wave_page.h"
#include "songview/wave_frame.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

int ColumnOf(double x, int width) {
    return width / 2 + static_cast<int>(std::lround(x * width / 1000.0));
}

// The sample of the song under the cursor as drawn, to a pixel: the page shown and the cursor's
// column on it.
std::optional<double> CursorShownAt(CVoiceEditDlg& dialog) {
    const QImage frame = WaveViewImage(dialog);
    const double page = ItemText(dialog, IDC_PAGE_NUMBER).toDouble();
    const int row =
        frame.height() / 2 - static_cast<int>(std::lround(250 * frame.height() / 600.0));
    for (int x = 0; x < frame.width(); ++x) {
        if (frame.pixelColor(x, row) != WaveFrame::kCursorColour) {
            continue;
        }
        for (double sample = 0; sample < kWavePageSamples; sample += 4) {
            if (ColumnOf(WavePageX(sample), frame.width()) >= x) {
                return page * kWavePageSamples + sample;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

class WorkbenchSoundTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            QSKIP("needs the private sound server: run under tools/test-pulse.sh");
        }
    }

    void theCursorMovesWithWhatTheServerHasPlayed() {
        WorkRoot root;
        FakeTapClock clock;
        QtWaveOutDevice server;
        HeardDevice device(server);
        ModalAnswerer answerer;
        auto dialog = StartDialog(root, clock, device);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_LISTEN);
        QVERIFY(device.IsOpen());
        QVERIFY(QTest::qWaitFor([&] { return device.PlayedMilliseconds() > 500; }, 10000));

        // Over a second of real time the cursor moves by about a second of song, and always
        // stands where the server reports.
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::qWait(50);
        const double first = CursorShownAt(*dialog).value_or(-1e9);
        QTest::qWait(1000);
        const double moved = (CursorShownAt(*dialog).value_or(1e9) - first) / 44.1;
        const double wall = static_cast<double>(elapsed.elapsed()) - 50;
        QVERIFY2(std::abs(moved - wall) < 150,
                 qPrintable(QString("moved %1 ms in %2 ms").arg(moved).arg(wall)));
        QVERIFY(std::abs(CursorShownAt(*dialog).value_or(1e9) / 44.1 -
                         device.PlayedMilliseconds()) < 60);
        const QString readout = PanelLabel(*dialog, "playTime").text();
        QVERIFY2(readout.startsWith("0:01.") || readout.startsWith("0:02."), qPrintable(readout));

        ClickItem(*dialog, IDC_STOP);
        const std::optional<double> stoppedAt = CursorShownAt(*dialog);
        QVERIFY(stoppedAt);
        QTest::qWait(200);
        QCOMPARE(CursorShownAt(*dialog), stoppedAt);
        QVERIFY(answerer.boxes.empty());
    }

    void aTapFallsWhereTheServerHadPlayedTheSong() {
        WorkRoot root;
        root.WriteNoRhythm();
        SystemTapClock clock;
        QtWaveOutDevice server;
        HeardDevice device(server);
        ModalAnswerer answerer;
        auto dialog = std::make_unique<CVoiceEditDlg>(root.root(), clock, device);
        dialog->SetNotesPracticePath(root.root() + "/notes-practice.wav");
        dialog->InitDialog();
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        // The listening starts between these two readings of the clock.
        const std::int32_t beforeStart = clock.MillisecondsInHour();
        ClickItem(*dialog, IDC_LISTEN);
        const std::int32_t afterStart = clock.MillisecondsInHour();
        QVERIFY(device.IsOpen());
        QTest::qWait(1500);

        const std::int32_t clockAtTap = clock.MillisecondsInHour();
        QTest::keyClick(dialog.get(), Qt::Key_Space);
        const double played = device.PlayedMilliseconds();
        // Three more taps enter the rhythm; the creation saves them from the listening's start.
        for (int more = 0; more < 3; ++more) {
            QTest::qWait(400);
            QTest::keyClick(dialog.get(), Qt::Key_Space);
        }
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(answerer.boxes.empty());
        const std::int32_t tap = LoadBeatTable(root.paths.beatPath)[1];
        const std::int32_t mostDelay = (clockAtTap - beforeStart) - tap;
        const std::int32_t leastDelay = (clockAtTap - afterStart) - tap;
        qInfo(
            "delay between the listening's start and what the server reports as played: "
            "%d to %d ms; tap at %d ms of song, played %.0f ms",
            leastDelay, mostDelay, tap, played);
        // The server needs some time to start; the correction is that time, and no more.
        QVERIFY(mostDelay > 0);
        QVERIFY(leastDelay < 500);
        QVERIFY2(std::abs(tap - played) < 100, qPrintable(QString::number(tap - played)));
    }
};

QTEST_MAIN(WorkbenchSoundTest)
#include "workbench_sound_test.moc"
