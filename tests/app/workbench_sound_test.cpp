// The cursor and the tap correction on a real sound server (the private one of
// tools/test-pulse.sh, whose default sink is a null sink), timed by the system's clock.
#include <QElapsedTimer>
#include <QtTest/QTest>
#include <cmath>
#include <cstdlib>

#include <QLabel>
#include "app/workbench_panel.h"
#include "app_harness.h"
#include "playback/playback_commands.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/control_ids.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

double PlayedMs(const CVoiceEditDlg& dialog) {
    return dialog.Playback().Progress().playedSeconds() * 1000.0;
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
        QtWaveOutDevice device;
        ModalAnswerer answerer;
        auto dialog = StartDialog(root, clock, device);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_LISTEN);
        QVERIFY(dialog->IsPlaying());
        QVERIFY(QTest::qWaitFor([&] { return PlayedMs(*dialog) > 500; }, 10000));

        // Over a second of real time the cursor moves by about a second of song, and always
        // stands where the server reports.
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::qWait(50);
        const double first = *dialog->CursorSample();
        QTest::qWait(1000);
        const double moved = (*dialog->CursorSample() - first) / 44.1;
        const double wall = static_cast<double>(elapsed.elapsed()) - 50;
        QVERIFY2(std::abs(moved - wall) < 150,
                 qPrintable(QString("moved %1 ms in %2 ms").arg(moved).arg(wall)));
        QVERIFY(std::abs(*dialog->CursorSample() / 44.1 - PlayedMs(*dialog)) < 60);
        const QString readout = dialog->Workbench().playTime().text();
        QVERIFY2(readout.startsWith("0:01.") || readout.startsWith("0:02."), qPrintable(readout));

        ClickItem(*dialog, IDC_STOP);
        const double stoppedAt = *dialog->CursorSample();
        QTest::qWait(200);
        QCOMPARE(*dialog->CursorSample(), stoppedAt);
        QVERIFY(answerer.boxes.empty());
    }

    void aTapFallsWhereTheServerHadPlayedTheSong() {
        WorkRoot root;
        root.WriteNoRhythm();
        SystemTapClock clock;
        QtWaveOutDevice device;
        ModalAnswerer answerer;
        auto dialog = std::make_unique<CVoiceEditDlg>(root.root(), clock, device);
        dialog->SetNotesPracticePath(root.root() + "/notes-practice.wav");
        dialog->InitDialog();
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_LISTEN);
        QVERIFY(dialog->IsPlaying());
        QTest::qWait(1500);

        const std::int32_t start = dialog->Taps().m_anBeatTimes[0];
        const std::int32_t clockAtTap = clock.MillisecondsInHour();
        QTest::keyClick(dialog.get(), Qt::Key_Space);
        const double played = PlayedMs(*dialog);
        QCOMPARE(dialog->Taps().tapCount, 2);
        const std::int32_t tap = dialog->Taps().m_anBeatTimes[1] - start;
        const std::int32_t delay = dialog->TapDelay();
        qInfo(
            "delay between the listening's start and what the server reports as played: "
            "%d ms; tap at %d ms of song, played %.0f ms",
            delay, tap, played);
        // The server needs some time to start; the correction is that time, and no more.
        QVERIFY(delay > 0);
        QVERIFY(delay < 500);
        QVERIFY2(std::abs(tap - played) < 100, qPrintable(QString::number(tap - played)));
        QVERIFY(std::abs((clockAtTap - start) - delay - tap) <= 5);
        ClickItem(*dialog, IDC_STOP);
        QVERIFY(answerer.boxes.empty());
    }
};

QTEST_MAIN(WorkbenchSoundTest)
#include "workbench_sound_test.moc"
