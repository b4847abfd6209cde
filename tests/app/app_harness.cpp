/*
 * Helpers that every dialog test shares. WorkRoot fills a temporary folder as the demo does and
 * builds its paths; the song builders turn samples into mono WAV bytes; ModalAnswerer answers
 * modal windows from a zero-interval timer; HeardDevice passes every call to another output device
 * while recording what was opened and written. The remaining functions start the dialog on a
 * WorkRoot, which must exist first because the dialog reads its folder at start-up, and reach its
 * controls, labels and read-back timer by id or object name.
 */
#include "app_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimerEvent>
#include <QtTest/QTest>
#include <chrono>

#include "fake_wave_out_device.h"
#include "musicfiles/demo_work_folder.h"
#include "res/control_ids.h"
#include "wav_builder.h"

namespace voxmelo::testing {

WorkRoot::WorkRoot() {
    // The folder is written before the paths are built, though the paths are only strings and need
    // no files.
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
        // 32,768 samples of two bytes make one 65,536-byte page: 3 pages give 98,304 samples.
        samples.insert(samples.end(), 32768, level(page));
    }
    return MonoSong(samples);
}

ModalAnswerer::ModalAnswerer() {
    // An interval of 0 fires whenever the event loop is idle, including the nested loop a modal
    // exec() runs, so a box is found as soon as it opens.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Answer);
    timer_.start();
}

void ModalAnswerer::Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    // A widget whose queued answer is still waiting is skipped, so it is never answered twice.
    if (modal == nullptr || !modal->isVisible() || handling_.contains(modal)) {
        return;
    }
    // Answered from the event loop rather than from this timer's own tick, so that a window
    // the answer opens in turn (a question on OK) can be answered too.
    handling_.insert(modal);
    QMetaObject::invokeMethod(
        this,
        [this, modal, alive = QPointer<QWidget>(modal)] {
            // The modal may be deleted before the queued call runs; the QPointer turns null then,
            // and the raw pointer is only used as the set's key.
            if (alive) {
                Handle(*modal);
            }
            handling_.erase(modal);
        },
        Qt::QueuedConnection);
}

void ModalAnswerer::Handle(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        QAbstractButton* preset = box->defaultButton();
        boxes.push_back({box->windowTitle(), box->text(),
                         preset != nullptr ? preset->text().remove('&') : QString()});
        QAbstractButton* answer = box->button(QMessageBox::Ok);
        if (answer == nullptr) {
            // OK is preferred; a box without it gets No when answerNo is set and No exists, and
            // Yes otherwise.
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
        // Without an `other` handler, any modal that is not a message box is simply closed.
        modal.close();
    }
}

FakeWaveOutDevice& SilentDevice() {
    // One function-local device shared by every dialog in the process; it is StartDialog's
    // default.
    static FakeWaveOutDevice device;
    return device;
}

double HeardDevice::PlayedMilliseconds() const {
    const double bytesPerMs = format_.avgBytesPerSec() / 1000.0;
    // With 44.1 kHz 16-bit mono, avgBytesPerSec is 88,200, so 88.2 bytes per ms: 176,400 played
    // bytes give 2,000 ms. Before any open the format gives 0 and so does the result.
    return bytesPerMs > 0 ? static_cast<double>(device_.PlayedBytes(last_)) / bytesPerMs : 0;
}

WaveOutHandle HeardDevice::Open(unsigned int deviceId, const WaveFormat& format,
                                WaveOutWindow& window) {
    const WaveOutHandle handle = device_.Open(deviceId, format, window);
    // A handle of 0 is a failed open and leaves the record unchanged.
    if (handle != 0) {
        open_ = last_ = handle;
        format_ = format;
    }
    return handle;
}

bool HeardDevice::Write(WaveOutHandle device, WaveHeader& header) {
    const bool written = device_.Write(device, header);
    if (written) {
        // Counts the bytes of every accepted buffer across all playbacks; it is never reset.
        written_ += header.bufferLength;
    }
    return written;
}

bool HeardDevice::Close(WaveOutHandle device) {
    // Only closing the open handle clears it; last_ stays so the last playback can still be
    // measured.
    if (device == open_) {
        open_ = 0;
    }
    return device_.Close(device);
}

std::unique_ptr<CVoiceEditDlg> StartDialog(const WorkRoot& root, FakeTapClock& clock,
                                           WaveOutDevice& device) {
    auto dialog = std::make_unique<CVoiceEditDlg>(root.root(), clock, device);
    // Set before InitDialog, inside the temporary root, so nothing lands outside it.
    dialog->SetNotesPracticePath(root.root() + "/notes-practice.wav");
    dialog->InitDialog();
    // A window that is never exposed only warns; the case goes on.
    if (!QTest::qWaitForWindowExposed(dialog.get())) {
        qWarning("the dialog was not shown");
    }
    return dialog;
}

void LeftClick(QWidget* widget, QPoint at) {
    // A null point makes QTest click the widget's centre.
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

QTimer& ReadBackTimer(CVoiceEditDlg& dialog) {
    // Found by object name; qFatal stops the whole run when it is missing.
    auto* timer = dialog.findChild<QTimer*>("readBack");
    if (timer == nullptr) {
        qFatal("no read-back timer");
    }
    return *timer;
}

void ReadBack(CVoiceEditDlg& dialog) {
    QTimer& timer = ReadBackTimer(dialog);
    QTimerEvent tick(timer.timerId());
    // A QTimerEvent carrying the timer's own id makes it emit timeout now, synchronously, as a
    // real tick would.
    QCoreApplication::sendEvent(&timer, &tick);
}

void HoldReadBack(CVoiceEditDlg& dialog) {
    // An hour-long interval keeps the real tick from firing during a case.
    ReadBackTimer(dialog).setInterval(std::chrono::hours(1));
}

QLabel& PanelLabel(CVoiceEditDlg& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(name);
    if (label == nullptr) {
        qFatal("no label %s", name);
    }
    return *label;
}

std::optional<int> TapsShown(CVoiceEditDlg& dialog) {
    const QLabel& counter = PanelLabel(dialog, "tapCounter");
    if (counter.isHidden()) {
        return std::nullopt;
    }
    // The counter's last space-separated word as a number: a text ending in " 4" gives 4.
    return counter.text().section(' ', -1).toInt();
}

QString Feedback(CVoiceEditDlg& dialog) {
    return PanelLabel(dialog, "message").text();
}

}  // namespace voxmelo::testing
