#include "playback/qt/sink_stream.h"

#include <QAudioSink>
#include <QCoreApplication>

#include <algorithm>

namespace voxmelo {

namespace {

// What the sound server is asked to hold ahead of the speaker: as much as the four playback
// buffers, so that the sound survives the UI thread being busy for a second or more.
constexpr qsizetype kServerBufferBytes = 4 * 65536;

}  // namespace

WavePullSource::WavePullSource(WaveHeaderQueue* queue, QObject* parent)
    : QIODevice(parent), queue_(queue) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WavePullSource::bytesAvailable() const {
    const qint64 pending = queue_ != nullptr ? static_cast<qint64>(queue_->PendingBytes()) : 0;
    return pending + QIODevice::bytesAvailable();
}

qint64 WavePullSource::readData(char* data, qint64 maxSize) {
    if (queue_ == nullptr || maxSize <= 0) {
        return 0;
    }
    const std::size_t copied = queue_->Consume(
        std::span(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(maxSize)));
    consumed_ += copied;
    return static_cast<qint64>(copied);
}

qint64 WavePullSource::writeData(const char*, qint64) {
    return -1;
}

SinkStream::SinkStream(WaveOutHandle handle, WaveOutWindow& window, QAudioDevice device,
                       QAudioFormat format)
    : handle_(handle),
      queue_(handle, window),
      device_(std::move(device)),
      format_(std::move(format)) {}

SinkStream::~SinkStream() {
    if (sink_ == nullptr) {
        return;
    }
    source_->Detach();
    sink_->stop();
    sink_->deleteLater();
}

bool SinkStream::Start() {
    // Parented to the application, so that a sink whose deferred deletion never comes is
    // still deleted with the application.
    sink_ = new QAudioSink(device_, format_, QCoreApplication::instance());
    source_ = new WavePullSource(&queue_, sink_);
    sink_->setBufferSize(kServerBufferBytes);
    sink_->start(source_);
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
        stopped_ = true;
        return false;
    }
    return true;
}

void SinkStream::Wake() {
    if (stopped_) {
        stopped_ = false;
        sink_->start(source_);
    } else {
        source_->Announce();
    }
}

void SinkStream::Stop() {
    stopped_ = true;
    sink_->stop();
}

std::uint64_t SinkStream::HeldBytes() const {
    if (stopped_ || sink_ == nullptr) {
        return 0;
    }
    return static_cast<std::uint64_t>(
        std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree()));
}

std::uint64_t SinkStream::PlayedBytes() const {
    if (source_ == nullptr) {
        return 0;
    }
    return source_->consumed() - std::min(source_->consumed(), HeldBytes());
}

std::chrono::milliseconds SinkStream::HeldDuration() const {
    const int bytesPerSecond = std::max(1, format_.bytesForDuration(1000000));
    return std::chrono::milliseconds(HeldBytes() * 1000 /
                                     static_cast<std::uint64_t>(bytesPerSecond));
}

}  // namespace voxmelo
