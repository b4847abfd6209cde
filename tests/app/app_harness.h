#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/voice_edit_dlg.h"
#include "musicfiles/count_file.h"
#include "musicfiles/settings_file.h"
#include "rhythm/tap_clock.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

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
WaveOutDevice& SilentDevice();

// Builds the dialog on the root and runs its start-up, which shows it.
std::unique_ptr<CVoiceEditDlg> StartDialog(const WorkRoot& root, FakeTapClock& clock,
                                           WaveOutDevice& device = SilentDevice());

// A left click in the middle of the control (or at `at`), through the window system, so that
// the press reaches whatever widget lies there.
void LeftClick(QWidget* widget, QPoint at = QPoint());
void ClickItem(CVoiceEditDlg& dialog, int id);
QString ItemText(CVoiceEditDlg& dialog, int id);
bool ItemEnabled(CVoiceEditDlg& dialog, int id);

// The song view as it is on screen.
QImage WaveViewImage(CVoiceEditDlg& dialog);

}  // namespace voxmelo::testing
