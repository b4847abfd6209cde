#include "app/playback_controller.h"

#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "app/message_boxes.h"
#include "app/song_from_point.h"
#include "app/translation.h"
#include "playback/qt/playback_pump.h"
#include "res/catalogue.h"
#include "res/string_table.h"
#include "workfiles/byte_source.h"
#include "workfiles/song_rate.h"
#include "workspace/workspace.h"

namespace voxmelo {

namespace {

// How often the cursor follows the playback: about the steps in which the sound server
// reports what it has played.
constexpr int kPositionPollMs = 40;

}  // namespace

void DialogMessageSink::BeginPlayback(std::string path, const char* fileNote) {
    path_ = std::move(path);
    fileNote_ = fileNote;
    shown_.clear();
}

void DialogMessageSink::ShowMessage(PlaybackMessage message) {
    // The engine reports a failing read once per buffer; the user needs to hear it once.
    if (!shown_.insert(message).second) {
        return;
    }
    const strings::PlaybackText messageText = strings::PlaybackMessageText(message);
    QString text = Tr(messageText.text, messageText.number);
    if (!path_.empty()) {
        // Advice to record the song again fits only a file that fails to play.
        const char* note =
            strings::IsFileMessage(message) ? fileNote_ : strings::kPlaybackDeviceNote;
        text += "\n\n" + QString::fromStdString(FormatText(Tr(note).toStdString(), {path_}));
    }
    ReportMessage(owner_, text);
}

PlaybackController::PlaybackController(Workspace& workspace, WaveOutDevice& device, QWidget& owner)
    : QObject(&owner),
      workspace_(workspace),
      messages_(&owner),
      pump_(std::make_unique<PlaybackPump>(device, messages_,
                                           [this](const std::string& path) { return Open(path); })),
      timer_(new QTimer(this)) {
    timer_->setInterval(kPositionPollMs);
    connect(timer_, &QTimer::timeout, this, [this] { Follow(); });
}

PlaybackController::~PlaybackController() {
    // A dialog ended with Escape or Enter has not shut the engine down; the process would
    // release it now, as it ends.
    if (!shutDown_) {
        pump_->commands().ShutDownEngine();
    }
}

void PlaybackController::SetUp(QComboBox& devices) {
    pump_->commands().SetUpEngine();
    devices.clear();
    for (const OutputDeviceItem& item : pump_->commands().OutputDeviceList()) {
        devices.addItem(QString::fromStdString(item.text), item.data);
    }
    devices.setCurrentIndex(0);
    deviceId_ = -1;
}

void PlaybackController::ShutDown() {
    timer_->stop();
    pump_->commands().ShutDownEngine();
    shutDown_ = true;
}

bool PlaybackController::IsPlaying() const {
    return pump_->commands().IsPlaying();
}

bool PlaybackController::Sounding() const {
    return IsPlaying() || timer_->isActive();
}

StartOutcome PlaybackController::Start(const std::string& path) {
    offsetSamples_ = double(fromSample_);
    if (!IsPlaying()) {
        const bool mix = path == workspace_.paths().mixPath;
        messages_.BeginPlayback(path, mix ? strings::kPlaybackMixNote : strings::kPlaybackSongNote);
    }
    const StartOutcome outcome = pump_->commands().Start(path, deviceId_);
    if (outcome == StartOutcome::kStarted) {
        listening_ = false;
        timer_->start();
        Follow();
    }
    return outcome;
}

StartOutcome PlaybackController::StartFrom(double seconds) {
    fromSample_ = workspace_.PlayFromSample(seconds);
    try {
        const StartOutcome outcome = Start(workspace_.paths().songPath);
        fromSample_ = 0;
        return outcome;
    } catch (...) {
        fromSample_ = 0;
        throw;
    }
}

void PlaybackController::Stop() {
    if (IsPlaying()) {
        Follow();
    }
    timer_->stop();
    listening_ = false;
    pump_->commands().Stop();
}

void PlaybackController::Follow() {
    const PlaybackProgress progress = pump_->commands().Progress();
    const bool playing = IsPlaying();
    if (!playing && progress.playedBytes == 0) {
        // Closed and played out (or stopped): the cursor stays where it was.
        timer_->stop();
        return;
    }
    if (listening_ && playing) {
        workspace_.taps().HearPlayback(progress.playedSeconds() * 1000.0);
    }
    // Every file played here has one frame per sample of the song, from the point it was
    // played from.
    const double offset = offsetSamples_ / kSongRate;
    emit played({static_cast<double>(progress.playedFrames()) + offsetSamples_,
                 progress.playedSeconds() + offset, progress.totalSeconds() + offset});
    if (!playing && progress.playedBytes >= progress.totalBytes) {
        timer_->stop();
    }
}

std::unique_ptr<ByteSource> PlaybackController::Open(const std::string& path) const {
    auto file = std::make_unique<FileByteSource>(path);
    if (fromSample_ == 0 || path != workspace_.paths().songPath) {
        return file;
    }
    return std::make_unique<SongFromPoint>(std::move(file), workspace_.DataOffset(),
                                           std::uint64_t(workspace_.SongSamples()) * 2,
                                           fromSample_);
}

}  // namespace voxmelo
