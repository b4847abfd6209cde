#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/voice_edit_dlg.h"
#include "fake_wave_out_device.h"
#include "musicfiles/count_file.h"
#include "musicfiles/settings_file.h"
#include "res/control_ids.h"
#include "rhythm/tap_clock.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

class QLabel;
class QWidget;

namespace voxmelo::testing {

// The tap clock, set by the test.
class FakeTapClock final : public TapClock {
  public:
    std::int32_t MillisecondsInHour() override { return now; }
    void Set(int minute, int second, int millisecond) {
        now = TapClockValue(minute, second, millisecond);
    }
    std::int32_t now = 0;
};

// A work ROOT in a temporary folder, filled as `voxmelo-cli demo` fills it: a song of seven
// bars whose count.bin holds its taps.
class WorkRoot {
  public:
    WorkRoot();
    std::string root() const { return dir_.path().string(); }

    void WriteBeats(const BeatTable& beats) const;
    void WriteNoRhythm() const { WriteBeats(BeatTable{}); }
    void WriteSettings(const SettingsBytes& settings) const;
    void WriteSong(const std::vector<std::uint8_t>& song) const;
    std::vector<std::uint8_t> Read(const std::string& path) const { return ReadBytes(path); }

    WorkPaths paths;

  private:
    TempDir dir_;
};

// A canonical 44-byte header of a 44.1 kHz, 16-bit mono file with the given samples.
std::vector<std::uint8_t> MonoSong(const std::vector<std::int16_t>& samples);
// A song of `pages` pages of 65,536 bytes whose page p holds the constant sample level(p).
std::vector<std::uint8_t> SongOfLevels(int pages, const std::function<std::int16_t(int)>& level);

// While it lives, answers every modal window that opens: a message box is recorded and closed
// with OK (or Yes, as for "replace the file?"); any other modal window goes to `other`.
class ModalAnswerer : public QObject {
  public:
    struct Box {
        QString caption;
        QString text;
        // The button Enter presses: "No" for a question that would drop work.
        QString defaultButton;
    };

    ModalAnswerer();
    std::vector<Box> boxes;
    // A question with Yes and No gets No instead of Yes.
    bool answerNo = false;
    std::function<void(QWidget&)> other;

  private:
    void Answer();
    void Handle(QWidget& modal);
    QTimer timer_;
    std::set<QWidget*> handling_;
};

// An output device that takes every buffer and never finishes one: playback starts and runs
// until it is stopped, without a sound server.
FakeWaveOutDevice& SilentDevice();

// A real output device, watched for what the dialog sends it: whether a playback holds it
// open, how much sound it was given, in which format, and how much it has played.
class HeardDevice final : public WaveOutDevice {
  public:
    explicit HeardDevice(WaveOutDevice& device) : device_(device) {}

    bool IsOpen() const { return open_ != 0; }
    std::uint64_t BytesWritten() const { return written_; }
    const WaveFormat& OpenedFormat() const { return format_; }
    // Milliseconds of the open (or last) playback that the device reports as played.
    double PlayedMilliseconds() const;

    std::vector<std::string> OutputNames() override { return device_.OutputNames(); }
    bool Query(unsigned int deviceId, const WaveFormat& format) override {
        return device_.Query(deviceId, format);
    }
    WaveOutHandle Open(unsigned int deviceId, const WaveFormat& format,
                       WaveOutWindow& window) override;
    bool Prepare(WaveOutHandle device, WaveHeader& header) override {
        return device_.Prepare(device, header);
    }
    bool Unprepare(WaveOutHandle device, WaveHeader& header) override {
        return device_.Unprepare(device, header);
    }
    bool Write(WaveOutHandle device, WaveHeader& header) override;
    bool Reset(WaveOutHandle device) override { return device_.Reset(device); }
    bool Close(WaveOutHandle device) override;
    std::uint64_t PlayedBytes(WaveOutHandle device) const override {
        return device_.PlayedBytes(device);
    }
    std::chrono::microseconds OutputLatency(WaveOutHandle device) const override {
        return device_.OutputLatency(device);
    }

  private:
    WaveOutDevice& device_;
    WaveOutHandle open_ = 0;
    WaveOutHandle last_ = 0;
    std::uint64_t written_ = 0;
    WaveFormat format_;
};

// Builds the dialog on the root and runs its start-up, which shows it.
std::unique_ptr<CVoiceEditDlg> StartDialog(const WorkRoot& root, FakeTapClock& clock,
                                           WaveOutDevice& device = SilentDevice());

// A left click in the middle of the control (or at `at`), through the window system, so that
// the press reaches whatever widget lies there.
void LeftClick(QWidget* widget, QPoint at = QPoint());
void ClickItem(CVoiceEditDlg& dialog, int id);
QString ItemText(CVoiceEditDlg& dialog, int id);
bool ItemEnabled(CVoiceEditDlg& dialog, int id);

// What each case of a dialog test starts afresh: a work ROOT filled as the demo folder, the
// tap clock, the modal boxes answered (unless the case answers its own) and the dialog once a
// case starts it. A test class derives from it and calls SetUpCase() from init() and
// TearDownCase() from cleanup().
class DialogCase {
  protected:
    void SetUpCase(bool answerBoxes = true) {
        root_ = std::make_unique<WorkRoot>();
        if (answerBoxes) {
            answerer_ = std::make_unique<ModalAnswerer>();
        }
    }
    // Starts on a song without rhythm, and displays it.
    void StartWithoutRhythmAndDisplay() {
        root_->WriteNoRhythm();
        dialog_ = StartDialog(*root_, clock_);
        ClickItem(*dialog_, ids::IDC_DISPLAY_WAVE);
    }
    void TearDownCase() {
        dialog_.reset();
        answerer_.reset();
        root_.reset();
    }

    std::unique_ptr<WorkRoot> root_;
    FakeTapClock clock_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<CVoiceEditDlg> dialog_;
};


// The page view as it is on screen.
QImage WaveViewImage(CVoiceEditDlg& dialog);

// The dialog's read-back timer, which takes the controls' values back every 100 ms once the
// song has been displayed; ReadBack runs one of its ticks now.
QTimer& ReadBackTimer(CVoiceEditDlg& dialog);
void ReadBack(CVoiceEditDlg& dialog);
// Only ReadBack ticks from now on: on a busy machine the real tick would fire between a test's
// clicks.
void HoldReadBack(CVoiceEditDlg& dialog);

// A text of the parts below the original dialog, by its name ("tapCounter", "message",
// "playTime").
QLabel& PanelLabel(CVoiceEditDlg& dialog, const char* name);
// The taps the counter shows; nothing while it is hidden (no capture).
std::optional<int> TapsShown(CVoiceEditDlg& dialog);
// The line that says what the last command did.
QString Feedback(CVoiceEditDlg& dialog);

}  // namespace voxmelo::testing
