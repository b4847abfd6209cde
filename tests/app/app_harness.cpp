#include "app_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include "fake_wave_out_device.h"
#include "musicfiles/demo_work_folder.h"
#include "res/control_ids.h"
#include "wav_builder.h"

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
    return MonoWavOf(samples);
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
            answer =
                box->button(answerNo && box->button(QMessageBox::No) != nullptr ? QMessageBox::No
                                                                                : QMessageBox::Yes);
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
    dialog->SetNotesPracticePath(root.root() + "/notes-practice.wav");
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
