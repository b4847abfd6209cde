#pragma once

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recording/live_take.h"
#include "recording/pulse/pulse_devices.h"
#include "recording/take_recorder.h"
#include "transcription/transcriber.h"
#include "workfiles/work_paths.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSettings;
class QSpinBox;

namespace voxmelo {

class LiveTakeView;
class WorkFolderLock;

// Where the panel's sound comes from: the server's inputs and a device to record with. Tests
// give their own.
struct RecordingDevices {
    std::function<std::vector<recording::SoundDevice>()> inputs;
    // Throws DeviceFailure.
    std::function<std::unique_ptr<recording::SoundDuplex>(const std::optional<std::string>& input,
                                                          bool withOutput)>
        open;
    // The live transcription that previews a take whose song the analysis named will create.
    std::function<std::unique_ptr<transcription::LiveTranscription>(std::string_view analysis)>
        transcribe;
};

// The sound server's, previewed live with the work folder's noise level.
RecordingDevices ServerRecordingDevices(const WorkPaths& paths);

// File > "Record a song...": the input and its level, the click's tempo (typed or tapped),
// meter, count-in and bars, the click on or off, Record and Stop (Space and Escape), "Measure the
// delay"; while recording, the take as it is sung (LiveTakeView). When the take ends it becomes
// the song with its bars as the rhythm, and the panel closes accepted.
class RecordingPanel : public QDialog {
    Q_OBJECT

  public:
    RecordingPanel(QWidget* parent, WorkPaths paths, QSettings& settings, RecordingDevices devices,
                   int stepsPerBar);
    ~RecordingPanel() override;

    bool recording() const { return worker_.joinable(); }
    // The clock taps of the tempo are timed by (seconds), for tests.
    void SetTapClock(std::function<double()> clock) { tapClock_ = std::move(clock); }
    // What the last take came to, for the dialog to say.
    const QString& report() const { return report_; }

    void Record();
    void Stop();
    void MeasureDelay();
    void TapTempo();

  signals:
    void delayMeasured(QString text);

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class TakeFeed;
    recording::RecordingPlan Plan() const;
    void Tick();
    void Finish();
    // The pitch and the notes the live transcription has given since the last time.
    void ShowLive();
    void ShowError(const QString& text);
    void SetRecordingControls(bool recording);

    WorkPaths paths_;
    QSettings& settings_;
    RecordingDevices devices_;

    QComboBox* input_;
    QProgressBar* level_;
    QLabel* clipping_;
    QSpinBox* tempo_;
    QPushButton* tap_;
    QComboBox* meter_;
    QComboBox* countIn_;
    QSpinBox* bars_;
    QCheckBox* click_;
    QPushButton* record_;
    QPushButton* stop_;
    QPushButton* measure_;
    QLabel* status_;
    LiveTakeView* view_;

    QTimer ticks_;
    std::function<double()> tapClock_;
    std::vector<double> taps_;
    double clippedUntil_ = 0;

    std::unique_ptr<WorkFolderLock> lock_;
    std::unique_ptr<recording::SoundDuplex> device_;
    std::unique_ptr<recording::TakeSpool> spool_;
    std::unique_ptr<TakeFeed> feed_;
    std::unique_ptr<recording::LiveTake> live_;
    bool barsShown_ = false;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
    std::thread measuring_;
    QString report_;
};

}  // namespace voxmelo
