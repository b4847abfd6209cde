/*
 * Implements the wave-output calls with one SinkStream per handle, kept in a map. Open makes the
 * stream, Prepare, Unprepare and Write go to its header queue, and a write wakes or starts the
 * sink. Close moves a stream that still holds sound into a draining list. A timer polls that list
 * until each stream has played out or passed its deadline, then emits Drained. Played bytes and
 * latency come from the open stream or, after a close, from its draining one.
 */
#include "playback/qt/qt_wave_out_device.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "playback/qt/qt_audio_format.h"
#include "playback/qt/sink_stream.h"

namespace voxmelo {

namespace {

// How often the draining streams are checked for having played out.
constexpr std::chrono::milliseconds kDrainPollInterval(20);
// How much longer than the held sound a draining stream may take before it is cut off.
constexpr std::chrono::milliseconds kDrainSlack(2000);

// WAVE_MAPPER means the default output. Other ids index the output list, and an id past its end
// gives a null device, which Query and Open refuse.
QAudioDevice OutputFor(unsigned int deviceId) {
    if (deviceId == WAVE_MAPPER) {
        return QMediaDevices::defaultAudioOutput();
    }
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return deviceId < static_cast<unsigned int>(outputs.size()) ? outputs[deviceId]
                                                                : QAudioDevice();
}

}  // namespace

QtWaveOutDevice::QtWaveOutDevice(QObject* parent) : QObject(parent) {
    drainTimer_.setInterval(kDrainPollInterval);
    connect(&drainTimer_, &QTimer::timeout, this, &QtWaveOutDevice::PollDraining);
}

QtWaveOutDevice::~QtWaveOutDevice() = default;

std::vector<std::string> QtWaveOutDevice::OutputNames() {
    std::vector<std::string> names;
    for (const QAudioDevice& output : QMediaDevices::audioOutputs()) {
        names.push_back(output.description().toStdString());
    }
    return names;
}

bool QtWaveOutDevice::Query(unsigned int deviceId, const WaveFormat& format) {
    const QAudioDevice output = OutputFor(deviceId);
    const std::optional<QAudioFormat> qtFormat = ToQAudioFormat(format);
    return !output.isNull() && qtFormat && output.isFormatSupported(*qtFormat);
}

WaveOutHandle QtWaveOutDevice::Open(unsigned int deviceId, const WaveFormat& format,
                                    WaveOutWindow& window) {
    const QAudioDevice output = OutputFor(deviceId);
    const std::optional<QAudioFormat> qtFormat = ToQAudioFormat(format);
    if (output.isNull() || !qtFormat) {
        return 0;
    }
    // A new playback replaces the tail of the last one rather than sounding over it.
    CutDraining();
    // Handles count up from 1, so 0 stays free as Open's failure value.
    const WaveOutHandle handle = ++lastHandle_;
    open_.emplace(handle, std::make_unique<SinkStream>(handle, window, output, *qtFormat));
    return handle;
}

SinkStream* QtWaveOutDevice::Find(WaveOutHandle device) const {
    const auto found = open_.find(device);
    return found != open_.end() ? found->second.get() : nullptr;
}

bool QtWaveOutDevice::Prepare(WaveOutHandle device, WaveHeader& header) {
    SinkStream* stream = Find(device);
    return stream != nullptr && stream->queue().Prepare(header);
}

bool QtWaveOutDevice::Unprepare(WaveOutHandle device, WaveHeader& header) {
    SinkStream* stream = Find(device);
    return stream != nullptr && stream->queue().Unprepare(header);
}

bool QtWaveOutDevice::Write(WaveOutHandle device, WaveHeader& header) {
    SinkStream* stream = Find(device);
    if (stream == nullptr || !stream->queue().Write(header)) {
        return false;
    }
    // When the sound server refuses to start the sink, the write fails as a whole.
    if (!stream->Wake()) {
        stream->queue().Clear();  // the refused write is the only one queued
        return false;
    }
    return true;
}

bool QtWaveOutDevice::Reset(WaveOutHandle device) {
    SinkStream* stream = Find(device);
    if (stream == nullptr) {
        return false;
    }
    // The sound is cut off before the queue is finished. The stream stays open, so a later write
    // starts the sink again through Wake.
    stream->Stop();
    stream->queue().FinishAll();
    return true;
}

bool QtWaveOutDevice::Close(WaveOutHandle device) {
    const auto found = open_.find(device);
    if (found == open_.end()) {
        return false;
    }
    // The stream leaves the map first, so Find no longer returns it for this handle, while
    // FindPlaying can still find it among the draining streams.
    std::unique_ptr<SinkStream> stream = std::move(found->second);
    open_.erase(found);
    stream->queue().Clear();
    // A stream that never started, or holds nothing, is destroyed here. Example deadline: 1 s of
    // held sound plus the 2 s slack cuts it off 3 s from now at the latest.
    if (stream->playing() && stream->HeldBytes() > 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + stream->HeldDuration() + kDrainSlack;
        draining_.push_back({std::move(stream), deadline});
        drainTimer_.start();
    }
    return true;
}

// A handle is never in both places, because Close takes it out of the map before it may drain.
const SinkStream* QtWaveOutDevice::FindPlaying(WaveOutHandle device) const {
    if (const SinkStream* stream = Find(device)) {
        return stream;
    }
    for (const DrainingStream& draining : draining_) {
        if (draining.stream->handle() == device) {
            return draining.stream.get();
        }
    }
    return nullptr;
}

std::uint64_t QtWaveOutDevice::PlayedBytes(WaveOutHandle device) const {
    const SinkStream* stream = FindPlaying(device);
    return stream != nullptr ? stream->PlayedBytes() : 0;
}

std::chrono::microseconds QtWaveOutDevice::OutputLatency(WaveOutHandle device) const {
    const SinkStream* stream = FindPlaying(device);
    return stream != nullptr ? stream->HeldDuration() : std::chrono::microseconds(0);
}

void QtWaveOutDevice::CutDraining() {
    // Destroying the draining streams stops their sinks through SinkStream's destructor.
    draining_.clear();
    drainTimer_.stop();
}

void QtWaveOutDevice::PollDraining() {
    const auto now = std::chrono::steady_clock::now();
    // Erasing a stream destroys it and stops its sink. This happens once the server has played all
    // the stream took, or its deadline has passed.
    std::erase_if(draining_, [now](const DrainingStream& draining) {
        return draining.stream->PlayedOut() || now >= draining.deadline;
    });
    // Drained fires only when the last draining stream is gone, and the timer stops with it.
    if (draining_.empty()) {
        drainTimer_.stop();
        emit Drained();
    }
}

}  // namespace voxmelo
