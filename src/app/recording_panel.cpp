/*
 * Runs one recording in a modal dialog. Record takes the folder lock, opens the duplex device,
 * creates the spool and starts a worker thread running RecordTake, which reports through a
 * TakeFeed. A 25 ms timer drains that feed on the GUI thread into the level bar, clip label,
 * status, live view and optional live transcription. Once the feed holds an outcome, Finish joins
 * the worker, saves the spooled take and accepts with a report. MeasureDelay runs a round-trip
 * measurement on a second thread. The shared stopping_ flag ends either thread.
 */
#include "app/recording_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "app/analysis_menu.h"
#include "app/live_take_view.h"
#include "app/message_boxes.h"
#include "app/translation.h"
#include "musicfiles/settings_file.h"
#include "recording/pulse/pulse_duplex.h"
#include "recording/round_trip.h"
#include "recording/take_saving.h"
#include "recording/take_spool.h"
#include "res/recording_texts.h"
#include "res/strings.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

using namespace recording;

// What the recording thread hands the panel: the samples since the last tick, where the take
// stands, the bars once the click has started, and how the take ended.
class RecordingPanel::TakeFeed final : public TakeObserver {
  public:
    // Runs on the recording thread. Each call replaces the earlier bar starts.
    void OnBarStarts(const TakeFacts& facts) override {
        const std::lock_guard lock(mutex_);
        barStarts_ = facts.barStarts;
    }
    // Runs on the recording thread for each block. Samples pile up until the next Take; the peak
    // is the maximum since then, and a clip stays set until taken.
    void OnBlock(std::span<const float> samples, const TakeProgress& progress) override {
        const std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), samples.begin(), samples.end());
        progress_ = progress;
        peak_ = std::max(peak_, progress.level.peakDb);
        clipped_ = clipped_ || progress.level.clipped;
    }
    // Called once by the worker with RecordTake's result. Take never clears it, so every later
    // Take carries the outcome.
    void End(TakeOutcome outcome) {
        const std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
    }

    struct Taken {
        std::vector<float> samples;
        TakeProgress progress;
        double peakDb;
        bool clipped;
        std::vector<double> barStarts;
        std::optional<TakeOutcome> outcome;
    };
    // Only the samples, peak and clip are reset, so each tick shows the level of its own window.
    // Progress, bar starts and outcome are copied and stay in place.
    Taken Take() {
        const std::lock_guard lock(mutex_);
        Taken taken{std::move(samples_), progress_, peak_, clipped_, barStarts_, outcome_};
        // A moved-from vector is only valid but unspecified, so it is emptied explicitly.
        samples_.clear();
        peak_ = -120;
        clipped_ = false;
        return taken;
    }

  private:
    std::mutex mutex_;
    std::vector<float> samples_;
    TakeProgress progress_;
    double peak_ = -120;
    bool clipped_ = false;
    std::vector<double> barStarts_;
    std::optional<TakeOutcome> outcome_;
};

namespace {

// Minutes, then seconds padded to four characters with one decimal. For example, 125.0 gives
// "2:05.0" and 75.3 gives "1:15.3".
QString Clock(double seconds) {
    return QStringLiteral("%1:%2")
        .arg(int(seconds) / 60)
        .arg(std::fmod(seconds, 60.0), 4, 'f', 1, QLatin1Char('0'));
}

// A steady clock, so intervals between taps do not jump when the wall clock is changed.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The noise level is read once here and captured by value. A missing or unreadable settings file
// leaves the CreationSettings default.
RecordingDevices ServerRecordingDevices(const WorkPaths& paths) {
    int noiseLevel = CreationSettings{}.noiseLevel;
    try {
        noiseLevel = SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath)).noiseLevel;
    } catch (const std::exception&) {
        // No settings yet: the defaults.
    }
    return {
        [] { return ListSoundDevices(DeviceKind::kInput); },
        [](const std::optional<std::string>& input,
           bool withOutput) -> std::unique_ptr<SoundDuplex> {
            // withOutput comes from the caller: the click choice in Record, and true in
            // MeasureDelay.
            return std::make_unique<PulseDuplex>(input, std::nullopt, withOutput);
        },
        [noiseLevel](std::string_view analysis) { return StartPreview(analysis, noiseLevel); },
    };
}

RecordingPanel::RecordingPanel(QWidget* parent, WorkPaths paths, QSettings& settings,
                               RecordingDevices devices, int stepsPerBar)
    : QDialog(parent),
      paths_(std::move(paths)),
      settings_(settings),
      devices_(std::move(devices)),
      tapClock_(SteadySeconds) {
    setWindowTitle(Tr(strings::kRecordSongTitle));
    input_ = new QComboBox(this);
    level_ = new QProgressBar(this);
    // The bar shows decibels from -60 to 0; Tick clamps the peak into this range.
    level_->setRange(-60, 0);
    level_->setValue(-60);
    level_->setTextVisible(false);
    clipping_ = new QLabel(Tr(strings::kRecordClipping), this);
    clipping_->setStyleSheet("color: #c00000; font-weight: bold");
    clipping_->setVisible(false);
    tempo_ = new QSpinBox(this);
    tempo_->setRange(int(kSlowestTempo), int(kFastestTempo));
    // Tempo and bars come back from the settings, and Record writes them again on each start.
    tempo_->setValue(settings_.value("recording/tempo", 100).toInt());
    tap_ = new QPushButton(Tr(strings::kRecordTapTempo), this);
    meter_ = new QComboBox(this);
    meter_->addItem("3/4", 3);
    meter_->addItem("4/4", 4);
    // Index 0 is 3/4; any other beat count shows 4/4.
    meter_->setCurrentIndex(BeatsPerBarOfSteps(stepsPerBar) == 3 ? 0 : 1);
    countIn_ = new QComboBox(this);
    for (int bars = 0; bars <= kMostCountInBars; ++bars) {
        countIn_->addItem(QString::number(bars), bars);
    }
    // Index 1 is one bar of count-in.
    countIn_->setCurrentIndex(1);
    bars_ = new QSpinBox(this);
    bars_->setRange(1, kMostBars);
    bars_->setValue(settings_.value("recording/bars", 8).toInt());
    click_ = new QCheckBox(Tr(strings::kRecordClick), this);
    click_->setChecked(true);
    auto* headphones = new QLabel(Tr(strings::kRecordHeadphones), this);
    headphones->setWordWrap(true);
    record_ = new QPushButton(Tr(strings::kRecordStart), this);
    stop_ = new QPushButton(Tr(strings::kRecordStop), this);
    measure_ = new QPushButton(Tr(strings::kMeasureDelay), this);
    status_ = new QLabel(Tr(strings::kRecordReady), this);
    status_->setWordWrap(true);
    view_ = new LiveTakeView(this);
    // Space and Escape belong to the panel, never to a focused button.
    for (QPushButton* button : {tap_, record_, stop_, measure_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(Tr(strings::kRecordInput), this), 0, 0);
    form->addWidget(input_, 0, 1, 1, 3);
    form->addWidget(new QLabel(Tr(strings::kRecordLevel), this), 1, 0);
    form->addWidget(level_, 1, 1, 1, 2);
    form->addWidget(clipping_, 1, 3);
    form->addWidget(new QLabel(Tr(strings::kRecordTempo), this), 2, 0);
    form->addWidget(tempo_, 2, 1);
    form->addWidget(tap_, 2, 2);
    form->addWidget(new QLabel(Tr(strings::kRecordMeter), this), 3, 0);
    form->addWidget(meter_, 3, 1);
    form->addWidget(new QLabel(Tr(strings::kRecordCountIn), this), 4, 0);
    form->addWidget(countIn_, 4, 1);
    form->addWidget(new QLabel(Tr(strings::kRecordBars), this), 5, 0);
    form->addWidget(bars_, 5, 1);
    form->addWidget(click_, 6, 0, 1, 2);
    form->addWidget(headphones, 6, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(record_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(measure_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(view_, 1);

    connect(record_, &QPushButton::clicked, this, &RecordingPanel::Record);
    connect(stop_, &QPushButton::clicked, this, &RecordingPanel::Stop);
    connect(measure_, &QPushButton::clicked, this, &RecordingPanel::MeasureDelay);
    connect(tap_, &QPushButton::clicked, this, &RecordingPanel::TapTempo);
    // Space only starts a take. Stopping goes through Stop, Escape or closing the window.
    connect(new QShortcut(Qt::Key_Space, this), &QShortcut::activated, this, [this] {
        if (!recording()) {
            Record();
        }
    });
    connect(&ticks_, &QTimer::timeout, this, &RecordingPanel::Tick);
    // delayMeasured is emitted from the measuring thread, so this lambda runs queued on the GUI
    // thread. The join then waits only for that thread to return after its emit.
    connect(this, &RecordingPanel::delayMeasured, this, [this](const QString& text) {
        if (measuring_.joinable()) {
            measuring_.join();
        }
        measure_->setEnabled(true);
        record_->setEnabled(true);
        status_->setText(text);
    });
    try {
        // The description is shown when present, and the device name is kept as item data for
        // opening.
        for (const SoundDevice& device : devices_.inputs()) {
            input_->addItem(QString::fromStdString(device.description.empty() ? device.name
                                                                              : device.description),
                            QString::fromStdString(device.name));
        }
    } catch (const DeviceFailure& failure) {
        status_->setText(QString::fromStdString(failure.what()));
    }
    // Enables the set-up controls; Record stays disabled while the list is empty.
    SetRecordingControls(false);
    if (input_->count() == 0) {
        status_->setText(Tr(strings::kNoInputs));
        measure_->setEnabled(false);
    }
}

// Raising stopping_ makes RecordTake and MeasureRoundTrip return. Both threads are joined before
// the members they use are destroyed.
RecordingPanel::~RecordingPanel() {
    stopping_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    if (measuring_.joinable()) {
        measuring_.join();
    }
}

// Read from the controls on every call. Tick calls it during a take, when those controls are
// disabled and so still hold the values the take started with.
RecordingPlan RecordingPanel::Plan() const {
    return {.tempo = double(tempo_->value()),
            .beatsPerBar = meter_->currentData().toInt(),
            .countInBars = countIn_->currentData().toInt(),
            .bars = bars_->value(),
            .click = click_->isChecked()};
}

void RecordingPanel::SetRecordingControls(bool recording) {
    for (QWidget* control : std::initializer_list<QWidget*>{input_, tempo_, tap_, meter_, countIn_,
                                                            bars_, click_, record_, measure_}) {
        control->setEnabled(!recording);
    }
    stop_->setEnabled(recording);
    // Overrides the loop so Record needs at least one input.
    record_->setEnabled(!recording && input_->count() > 0);
}

void RecordingPanel::ShowError(const QString& text) {
    ShowMessageBox(this, text, Tr(strings::kErrorCaption));
}

void RecordingPanel::Record() {
    // Space can call this at any time, so a running take, a running measurement or an empty list
    // turns it away.
    if (recording() || measuring_.joinable() || input_->count() == 0) {
        return;
    }
    // Only an explicit Yes replaces a song that already has music data.
    if (SongHasMusicData(paths_) &&
        QMessageBox::question(
            this, Tr(strings::kRecordSongTitle),
            Tr(strings::kReplaceSongQuestion).arg(QString::fromStdString(paths_.songPath))) !=
            QMessageBox::Yes) {
        return;
    }
    const RecordingPlan plan = Plan();
    settings_.setValue("recording/tempo", int(plan.tempo));
    settings_.setValue("recording/bars", plan.bars);
    try {
        // Acquired in order lock, device, spool. On any failure all three are reset, so nothing
        // opened stays held.
        lock_ = std::make_unique<WorkFolderLock>(paths_);
        device_ = devices_.open(input_->currentData().toString().toStdString(), plan.click);
        spool_ = std::make_unique<TakeSpool>(paths_, device_->rate());
    } catch (const std::exception& error) {
        spool_.reset();
        device_.reset();
        lock_.reset();
        ShowError(QString::fromStdString(error.what()));
        return;
    }
    feed_ = std::make_unique<TakeFeed>();
    live_.reset();
    // Live transcription runs only when the devices supply a transcribe callback. Its analysis
    // follows the saved analysis menu choice.
    if (devices_.transcribe) {
        const int stepsPerBar = StepsPerBarOfBeats(plan.beatsPerBar);
        const char* analysis =
            AnalysisMenu::Saved(settings_) == Analysis::kPrecise ? "precise" : "classic";
        live_ = std::make_unique<LiveTake>(devices_.transcribe(analysis), stepsPerBar);
    }
    barsShown_ = false;
    view_->Clear();
    stopping_ = false;
    SetRecordingControls(true);
    // The delay not reported by the device, from the last measurement; 0.0 if none was ever
    // stored.
    const double unreported = settings_.value(kUnreportedLatencyKey, 0.0).toDouble();
    // The plan is copied into the thread, but device_, spool_, feed_ and stopping_ are reached
    // through this. Finish and the destructor join before any of them goes away.
    worker_ = std::thread([this, plan, unreported] {
        feed_->End(RecordTake(*device_, plan, unreported, *spool_, *feed_, stopping_));
    });
    ticks_.start(25);
}

void RecordingPanel::Stop() {
    // Only raises the flag. The worker ends the take, and the next Tick that sees the outcome
    // calls Finish.
    stopping_ = true;
}

void RecordingPanel::Tick() {
    TakeFeed::Taken taken = feed_->Take();
    const RecordingPlan plan = Plan();
    // Bars are drawn once, on the first tick that brings bar starts.
    if (!barsShown_ && !taken.barStarts.empty()) {
        barsShown_ = true;
        view_->SetBars(taken.barStarts, plan.beatsPerBar, StepsPerBarOfBeats(plan.beatsPerBar));
        if (live_) {
            live_->SetBars(taken.barStarts);
        }
    }
    if (live_) {
        live_->Feed(taken.samples);
        ShowLive();
    }
    const TakeProgress& progress = taken.progress;
    view_->SetNow(progress.seconds, taken.peakDb);
    // Rounded and clamped to the bar's range: a peak of -72.4 shows -60, and 1.6 shows 0.
    level_->setValue(std::clamp(int(std::lround(taken.peakDb)), -60, 0));
    if (taken.clipped) {
        // The clip label stays up for two seconds of take time after the last clipped block.
        clippedUntil_ = progress.seconds + 2;
    }
    clipping_->setVisible(progress.seconds < clippedUntil_);
    // A bar of 0 or less means the count-in. The bar is capped at the plan, so bar 9 of 8 shows 8.
    status_->setText(progress.bar <= 0 ? Tr(strings::kRecordCountingIn).arg(Clock(progress.seconds))
                                       : Tr(strings::kRecordProgress)
                                             .arg(Clock(progress.seconds))
                                             .arg(std::min(progress.bar, plan.bars))
                                             .arg(plan.bars));
    if (taken.outcome) {
        Finish();
    }
}

void RecordingPanel::ShowLive() {
    view_->AddPitch(live_->TakeDecidedPitch());
    view_->SetProvisionalPitch(live_->ProvisionalPitch());
    if (live_->TakeNotesChanged()) {
        view_->SetNotes(live_->Notes());
    }
}

void RecordingPanel::Finish() {
    ticks_.stop();
    // An outcome only exists once the worker's RecordTake has returned, so this join waits at most
    // for the thread to exit.
    worker_.join();
    // A second Take still holds the outcome, because Take never clears it.
    const TakeOutcome outcome = *feed_->Take().outcome;
    if (live_) {
        live_->Finish();
        ShowLive();
    }
    view_->ShowWhole();
    spool_.reset();
    device_.reset();
    QString text;
    // A take cut short by a lost device or a failed disk is still saved; the message explains why
    // it ended early.
    if (outcome.end == TakeEnd::kDeviceLost || outcome.end == TakeEnd::kDiskFailed) {
        text = Tr(strings::kTakeCutShort)
                   .arg(QString::fromStdString(outcome.reason))
                   .arg(outcome.seconds, 0, 'f', 1) +
               "\n\n";
    }
    try {
        const SavedTake saved = SaveSpooledTake(paths_, *lock_);
        text += Tr(strings::kTakeSaved)
                    .arg(double(saved.song.frames) / kSongRate, 0, 'f', 1)
                    .arg(saved.taps);
        for (const std::string& notice : saved.song.notices) {
            text += "\n\n" + QString::fromStdString(notice);
        }
        if (!saved.keptFolder.empty()) {
            text += "\n\n" + Tr(strings::kReplacedSongKept)
                                 .arg(QString::fromStdString(saved.keptFolder),
                                      QString::fromStdString(paths_.outDir));
        }
    } catch (const std::exception& error) {
        // If saving fails, the lock is released and the controls come back, and the panel stays
        // open with the error after any cut-short text.
        lock_.reset();
        SetRecordingControls(false);
        ShowError(text + QString::fromStdString(error.what()));
        return;
    }
    lock_.reset();
    // The report is read through report() by the caller after exec returns Accepted.
    report_ = text;
    SetRecordingControls(false);
    accept();
}

void RecordingPanel::MeasureDelay() {
    if (recording() || measuring_.joinable() || input_->count() == 0) {
        return;
    }
    std::unique_ptr<SoundDuplex> device;
    try {
        // Always opened with output, unlike Record, which asks for output only with the click.
        device = devices_.open(input_->currentData().toString().toStdString(), true);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
        return;
    }
    measure_->setEnabled(false);
    record_->setEnabled(false);
    status_->setText(Tr(strings::kDelayMeasuring));
    // The thread owns the device and releases it as soon as the measurement returns.
    measuring_ = std::thread([this, device = std::move(device)]() mutable {
        QString text;
        try {
            const RoundTrip trip = MeasureRoundTrip(*device, stopping_);
            device.reset();
            // The settings are written on the GUI thread through a queued call from this worker.
            QMetaObject::invokeMethod(this, [this, trip] {
                settings_.setValue(kRoundTripKey, trip.seconds);
                settings_.setValue(kUnreportedLatencyKey, trip.unreported);
            });
            text = Tr(strings::kDelayMeasured).arg(trip.seconds * 1000, 0, 'f', 1);
        } catch (const std::exception& error) {
            text = Tr(strings::kDelayFailed).arg(QString::fromStdString(error.what()));
        }
        emit delayMeasured(text);
    });
}

// Taps more than two seconds apart start a new series, and only the last five are kept. Tempo is
// 60 over the mean interval: taps at 0, 0.5, 1.0 and 1.5 s give 1.5 / 3 = 0.5 s, so 120. The spin
// box then clamps the value to its range.
void RecordingPanel::TapTempo() {
    const double now = tapClock_();
    if (!taps_.empty() && now - taps_.back() > 2.0) {
        taps_.clear();
    }
    taps_.push_back(now);
    if (taps_.size() > 5) {
        taps_.erase(taps_.begin());
    }
    if (taps_.size() >= 2) {
        const double beat = (taps_.back() - taps_.front()) / double(taps_.size() - 1);
        tempo_->setValue(int(std::lround(60.0 / beat)));
    }
}

// Escape during a take only asks it to stop. The panel then closes through Finish's accept.
void RecordingPanel::reject() {
    if (recording()) {
        Stop();
        return;
    }
    QDialog::reject();
}

// Closing the window during a take stops it and keeps the panel open until Finish.
void RecordingPanel::closeEvent(QCloseEvent* event) {
    if (recording()) {
        Stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace voxmelo
