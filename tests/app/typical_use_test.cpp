// The road of a typical use, through a real sound server (the private one of
// tools/test-pulse.sh, whose default sink is a null sink): display, listen, four taps, create,
// listen with rhythm, close.
#include <QComboBox>
#include <QtTest/QTest>
#include <cstdlib>

#include "app_harness.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/control_ids.h"
#include "sound_server_skip.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Waits until the device has been given more than `bytes`: a buffer came back from the sound
// server and was refilled.
bool StreamMovesPast(const HeardDevice& device, std::uint64_t bytes) {
    return QTest::qWaitFor([&] { return device.BytesWritten() > bytes; }, 20000);
}

}  // namespace

class TypicalUseTest : public QObject {
    Q_OBJECT

  private slots:
    void fromAFreshSongToItsMusicData() {
        WorkRoot root;
        root.WriteNoRhythm();
        FakeTapClock clock;
        clock.Set(20, 0, 0);
        QtWaveOutDevice server;
        HeardDevice device(server);
        ModalAnswerer answerer;
        auto dialog = StartDialog(root, clock, device);
        QCOMPARE(ItemText(*dialog, IDC_STATUS), QString("The song doesn't has rhythm."));
        auto* devices = qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_DEVICE));
        QVERIFY(devices->count() >= 2);
        QCOMPARE(devices->itemText(0), QString("WAVE MAPPER"));

        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        QVERIFY(ItemEnabled(*dialog, IDC_LISTEN));

        ClickItem(*dialog, IDC_LISTEN);
        QVERIFY(device.IsOpen());
        const std::int32_t start = clock.now;
        QVERIFY(StreamMovesPast(device, 4 * 65536));

        // The first beat of each bar of the demo song: every 2 s from 0.5 s on.
        for (std::int32_t bar : {500, 2500, 4500, 6500}) {
            clock.now = start + bar;
            LeftClick(dialog->GetDlgItem(IDC_WAVE_FRAME));
        }
        QCOMPARE(ItemText(*dialog, IDC_STATUS), QString("Bars tapped"));
        QVERIFY(ItemEnabled(*dialog, IDC_CREATE_MUSIC));
        QVERIFY(device.IsOpen());

        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(!device.IsOpen());
        // Saved as offsets from the start of the listening.
        QCOMPARE(LoadBeatTable(root.paths.beatPath), (BeatTable{0, 500, 2500, 4500, 6500}));
        QCOMPARE(root.Read(root.paths.notesPath).size(), std::size_t{800});
        QCOMPARE(root.Read(root.paths.octavePath).size(), std::size_t{64});
        const auto song = root.Read(root.paths.songPath);
        QCOMPARE(root.Read(root.paths.mixPath).size(), 44 + 2 * (song.size() - 44));
        QVERIFY(ItemEnabled(*dialog, IDC_LISTEN_RHYTHM));

        const std::uint64_t mixStart = device.BytesWritten();
        ClickItem(*dialog, IDC_LISTEN_RHYTHM);
        QVERIFY(device.IsOpen());
        QCOMPARE(device.OpenedFormat().channels(), std::uint16_t{2});
        QVERIFY(StreamMovesPast(device, mixStart + 4 * 65536));

        dialog->close();
        QVERIFY(!device.IsOpen());
        QCOMPARE(LoadSettings(root.paths.settingsPath)[2], std::uint8_t{1});
        QVERIFY(answerer.boxes.empty());
    }
};

VOXMELO_QTEST_MAIN_WITH_SOUND_SERVER(TypicalUseTest)
#include "typical_use_test.moc"
