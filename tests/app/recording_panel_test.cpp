// The recording panel with a device double that sings a known song in time with the click: the
// take becomes the song, its bars the taps, and the view shows the pitch and the notes on the
// steps. With VOXMELO_RECORDING_SCREENSHOT=FILE.png it saves the panel as the take ends.
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <random>

#include "app/live_take_view.h"
#include "app/recording_panel.h"
#include "barred_song.h"
#include "bars/tap_values.h"
#include "fake_duplex.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "recording/click_schedule.h"
#include "sung_song.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

namespace voxmelo {
namespace {

constexpr double kTempo = 100;
constexpr int kBars = 6;

QPushButton* RecordButton(const RecordingPanel& panel) {
    for (QPushButton* button : panel.findChildren<QPushButton*>()) {
        if (button->text() == "Record") {
            return button;
        }
    }
    return nullptr;
}

class RecordingPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void aSungTakeBecomesTheSongWithItsBarsAndNotes_data() {
        // The analysis the song will be created with, which previews it too.
        QTest::addColumn<QString>("analysis");
        QTest::newRow("classic") << "classic";
        QTest::newRow("precise") << "precise";
    }

    void aSungTakeBecomesTheSongWithItsBarsAndNotes() {
        QFETCH(QString, analysis);
        testing::TempDir scratch;
        WriteEmptyWorkFolder(scratch.path().string());
        const WorkPaths paths = BuildWorkPaths(scratch.path().string());
        QSettings settings(QString::fromStdString(scratch.File("voxmelo.ini")),
                           QSettings::IniFormat);
        settings.setValue("recording/bars", kBars);
        settings.setValue("recording/tempo", int(kTempo));
        settings.setValue("analysis", analysis);

        // A melody sung from the first bar after one bar of count-in, where the double plays the
        // click back.
        std::mt19937 random(3);
        testing::SongShape shape;
        shape.bars = kBars - 1;
        shape.rubato = 0;
        shape.pickupSteps = 0;
        shape.phrasePickups = 0;
        testing::BarredSong song = testing::ComposeBarredSong(shape, kTempo, random);
        const double first = song.barTimes.front();
        for (testing::MeantNote& note : song.sung) {
            note.onset -= first;
        }
        testing::Voice voice;
        voice.level = 9000;
        const auto sung = std::make_shared<std::vector<std::int16_t>>(
            testing::SingSong(song.sung, voice, song.seconds - first));
        const recording::ClickSchedule clicks({.tempo = kTempo, .countInBars = 1, .bars = kBars},
                                              44100);
        const std::int64_t songStart =
            std::llround((testing::FakeDuplex::kInput + testing::FakeDuplex::kOutput) * 44100) +
            clicks.BarFrame(0);
        RecordingDevices devices = ServerRecordingDevices(paths);
        devices.inputs = [] {
            return std::vector<recording::SoundDevice>{{"singer.monitor", "The singer", true}};
        };
        // For the picture, in real time, taken while the fourth bar is sung.
        const char* screenshot =
            analysis == "precise" ? std::getenv("VOXMELO_RECORDING_SCREENSHOT") : nullptr;
        devices.open = [sung, songStart, screenshot](const std::optional<std::string>&, bool) {
            auto device =
                std::make_unique<testing::FakeDuplex>(0.0, [sung, songStart](std::int64_t frame) {
                    const std::int64_t at = frame - songStart;
                    return at >= 0 && at < std::int64_t(sung->size())
                               ? float((*sung)[std::size_t(at)]) / 32768.0f
                               : 0.0f;
                });
            // In real time for the picture, else twice as fast: the take runs while the test
            // looks at the view.
            device->Pace(screenshot != nullptr ? 1.0 : 2.0);
            return device;
        };

        RecordingPanel panel(nullptr, paths, settings, devices, 16);
        panel.resize(900, 620);
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        auto* view = panel.findChild<LiveTakeView*>();
        bool shot = false;
        connect(&panel, &QDialog::accepted, this, [&] { shot = true; });
        if (screenshot != nullptr) {
            const double seconds = double(songStart) / 44100 + 3.6 * 240 / kTempo;
            QTimer::singleShot(std::chrono::milliseconds(std::llround(seconds * 1000)), &panel,
                               [&panel, screenshot] { panel.grab().save(screenshot); });
        }
        QVERIFY(RecordButton(panel)->isEnabled());
        QTest::keyClick(&panel, Qt::Key_Space);
        // While the take runs, the pitch on the view reaches the time now, and notes show on the
        // steps before it ends.
        double widestGap = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (view->now() > 0.5) {
                    widestGap = std::max(widestGap, view->now() - view->pitchUntil());
                }
                return view->notes().size() >= 3 || shot;
            }(),
            60000);
        QVERIFY2(!shot && panel.recording(), "the take ended before any notes showed");
        QVERIFY2(widestGap < 0.1, qPrintable(QString("pitch %1 s behind").arg(widestGap)));
        QTRY_VERIFY_WITH_TIMEOUT(shot, 60000);

        // The song is the take, its bars the click's.
        const FileByteSource songFile(paths.songPath);
        QVERIFY(LocateSampleData(songFile).bytes > 0);
        const std::vector<double> starts = bars::BarStartsOfBeats(LoadBeatTable(paths.beatPath), 0);
        QCOMPARE(int(starts.size()), kBars);
        QVERIFY(std::fabs(starts[0] - double(songStart) / 44100) < 0.002);
        // The view shows the pitch and the notes; most are the meant notes on their steps.
        QVERIFY(view->pitchPoints() > 100);
        QVERIFY2(view->sungPitchPoints() * 2 > view->pitchPoints(),
                 qPrintable(QString("%1 of %2 points sung")
                                .arg(view->sungPitchPoints())
                                .arg(view->pitchPoints())));
        int onTheirSteps = 0;
        for (std::size_t i = 0; i < song.notes.size(); ++i) {
            for (const recording::StepNote& note : view->notes()) {
                onTheirSteps +=
                    note.bar == song.noteBars[i] && note.step == song.noteSteps[i] ? 1 : 0;
            }
        }
        QVERIFY2(onTheirSteps * 10 >= int(song.notes.size()) * 8,
                 qPrintable(QString("%1 of %2").arg(onTheirSteps).arg(song.notes.size())));
        QVERIFY(panel.report().contains(QString::number(kBars)));
    }

    void tappingSetsTheTempo() {
        testing::TempDir scratch;
        WriteEmptyWorkFolder(scratch.path().string());
        QSettings settings(QString::fromStdString(scratch.File("voxmelo.ini")),
                           QSettings::IniFormat);
        RecordingDevices devices;
        devices.inputs = [] { return std::vector<recording::SoundDevice>{}; };
        RecordingPanel panel(nullptr, BuildWorkPaths(scratch.path().string()), settings, devices,
                             12);
        double now = 10;
        panel.SetTapClock([&] { return now; });
        for (int tap = 0; tap < 4; ++tap, now += 0.75) {
            panel.TapTempo();
        }
        QCOMPARE(panel.findChild<QSpinBox*>()->value(), 80);
        // No input: nothing to record from, and the panel says so.
        bool says = false;
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            says = says || label->text().contains("no sound input");
        }
        QVERIFY(says);
        QVERIFY(!RecordButton(panel)->isEnabled());
    }
};

}  // namespace
}  // namespace voxmelo

QTEST_MAIN(voxmelo::RecordingPanelTest)
#include "recording_panel_test.moc"
