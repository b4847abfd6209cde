// The cursor and the tap correction on a real sound server (the private one of
// tools/test-pulse.sh, whose default sink is a null sink), timed by the system's clock.
#include <QElapsedTimer>
#include <QtTest/QTest>
#include <cmath>
#include <cstdlib>

#include <QLabel>
#include <optional>

#include "app_harness.h"
#include "pageview/wave_frame.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/control_ids.h"
#include "songpages/wave_page.h"
#include "sound_server_skip.h"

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

        // Over a second of real time the cursor moves by about a second of song, and stands
        // where the server reports. The cursor follows the server in polls, which a loaded
        // machine delays: each comparison is tried again, up to a bound, for a moment when the
        // window has caught up.
        QString missed;
        bool kept = false;
        for (int attempt = 0; attempt < 5 && !kept; ++attempt) {
            QElapsedTimer elapsed;
            elapsed.start();
            QTest::qWait(50);
            const double first = CursorShownAt(*dialog).value_or(-1e9);
            QTest::qWait(1000);
            const double moved = (CursorShownAt(*dialog).value_or(1e9) - first) / 44.1;
            const double wall = static_cast<double>(elapsed.elapsed()) - 50;
            kept = std::abs(moved - wall) < 150;
            missed += QString(" moved %1 ms in %2 ms;").arg(moved).arg(wall);
        }
        QVERIFY2(kept, qPrintable(missed));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::abs(CursorShownAt(*dialog).value_or(1e9) / 44.1 -
                                device.PlayedMilliseconds()) < 60;
            },
            3000));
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
        // What the server had played when the tap was taken lies between these two readings,
        // however long a loaded machine takes over the key.
        const double playedBefore = device.PlayedMilliseconds();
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
        QVERIFY2(
            tap > playedBefore - 100 && tap < played + 100,
            qPrintable(QString("tap %1, played %2 to %3").arg(tap).arg(playedBefore).arg(played)));
    }
};

VOXMELO_QTEST_MAIN_WITH_SOUND_SERVER(WorkbenchSoundTest)
#include "workbench_sound_test.moc"
