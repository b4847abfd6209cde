#include "app_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstring>

#include "fake_wave_out_device.h"
#include "res/control_ids.h"
#include "workfiles/demo_work_folder.h"
#include "workfiles/little_endian.h"

namespace voxmelo::testing {

WorkRoot::WorkRoot() {
    WriteDemoWorkFolder(root());
    paths = BuildWorkPaths(root());
}

void WorkRoot::WriteBeats(const BeatTable& beats) const {
    const auto bytes = BeatTableToBytes(beats);
    WriteBytes(paths.beatPath, {bytes.begin(), bytes.end()});
}

void WorkRoot::WriteSettings(const SettingsBytes& settings) const {
    WriteBytes(paths.settingsPath, {settings.begin(), settings.end()});
}

void WorkRoot::WriteSong(const std::vector<std::uint8_t>& song) const {
    WriteBytes(paths.songPath, song);
}

std::vector<std::uint8_t> MonoSong(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    std::vector<std::uint8_t> file(44 + dataBytes);
    std::uint8_t* p = file.data();
    std::memcpy(p, "RIFF", 4);
    WriteLe32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    WriteLe32(p + 16, 16);
    WriteLe16(p + 20, 1);
    WriteLe16(p + 22, 1);
    WriteLe32(p + 24, 44100);
    WriteLe32(p + 28, 88200);
    WriteLe16(p + 32, 2);
    WriteLe16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    WriteLe32(p + 40, dataBytes);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        WriteLe16(p + 44 + 2 * n, static_cast<std::uint16_t>(samples[n]));
    }
    return file;
}

std::vector<std::uint8_t> SongOfLevels(int pages, const std::function<std::int16_t(int)>& level) {
    std::vector<std::int16_t> samples;
    for (int page = 0; page < pages; ++page) {
        samples.insert(samples.end(), 32768, level(page));
    }
    return MonoSong(samples);
}

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Answer);
    timer_.start();
}

void ModalAnswerer::Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || handling_.contains(modal)) {
        return;
    }
    // Answered from the event loop rather than from this timer's own tick, so that a window
    // the answer opens in turn (a question on OK) can be answered too.
    handling_.insert(modal);
    QMetaObject::invokeMethod(
        this,
        [this, modal, alive = QPointer<QWidget>(modal)] {
            if (alive) {
                Handle(*modal);
            }
            handling_.erase(modal);
        },
        Qt::QueuedConnection);
}

void ModalAnswerer::Handle(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        boxes.push_back({box->windowTitle(), box->text()});
        QAbstractButton* answer = box->button(QMessageBox::Ok);
        if (answer == nullptr) {
            answer = box->button(QMessageBox::Yes);
        }
        answer->click();
        return;
    }
    if (other) {
        other(modal);
    } else {
        modal.close();
    }
}

WaveOutDevice& SilentDevice() {
    static FakeWaveOutDevice device;
    return device;
}

std::unique_ptr<CVoiceEditDlg> StartDialog(const WorkRoot& root, FakeTapClock& clock,
                                           WaveOutDevice& device) {
    auto dialog = std::make_unique<CVoiceEditDlg>(root.root(), clock, device);
    dialog->InitDialog();
    if (!QTest::qWaitForWindowExposed(dialog.get())) {
        qWarning("the dialog was not shown");
    }
    return dialog;
}

void LeftClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void ClickItem(CVoiceEditDlg& dialog, int id) {
    LeftClick(dialog.GetDlgItem(id));
}

QString ItemText(CVoiceEditDlg& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))->text();
}

bool ItemEnabled(CVoiceEditDlg& dialog, int id) {
    return dialog.GetDlgItem(id)->isEnabled();
}

QImage WaveViewImage(CVoiceEditDlg& dialog) {
    return dialog.GetDlgItem(ids::IDC_WAVE_FRAME)->grab().toImage();
}

}  // namespace voxmelo::testing
