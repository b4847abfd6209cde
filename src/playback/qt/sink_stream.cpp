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
    : handle_(handle), queue_(handle, window), format_(std::move(format)) {
    // Parented to the application, so that a sink whose deferred deletion never comes is
    // still deleted with the application.
    sink_ = new QAudioSink(device, format_, QCoreApplication::instance());
    source_ = new WavePullSource(&queue_, sink_);
    sink_->setBufferSize(kServerBufferBytes);
}

SinkStream::~SinkStream() {
    source_->Detach();
    sink_->stop();
    sink_->deleteLater();
}

bool SinkStream::Wake() {
    if (playing_) {
        source_->Announce();
        return true;
    }
    // The server waits for as many bytes as the sink reports at its start before it plays
    // (never more than the buffer): starting on the queued buffers lets a file shorter than
    // the server's buffer play at all.
    sink_->start(source_);
    playing_ = sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
    return playing_;
}

void SinkStream::Stop() {
    playing_ = false;
    sink_->stop();
}

std::uint64_t SinkStream::HeldBytes() const {
    if (!playing_) {
        return 0;
    }
    const qsizetype held = sink_->bufferSize() - sink_->bytesFree();
    return static_cast<std::uint64_t>(std::max<qsizetype>(0, held));
}

std::uint64_t SinkStream::PlayedBytes() const {
    return source_->consumed() - std::min(source_->consumed(), HeldBytes());
}

std::chrono::microseconds SinkStream::HeldDuration() const {
    const auto bytesPerSecond =
        static_cast<std::uint64_t>(std::max(1, format_.bytesForDuration(1000000)));
    return std::chrono::microseconds(HeldBytes() * 1000000 / bytesPerSecond);
}

bool SinkStream::PlayedOut() const {
    // The server keeps the last bytes of a request counted as held after it has played them;
    // the sink's played time then reaches the time of all it took.
    const std::uint64_t frames =
        source_->consumed() / static_cast<std::uint64_t>(format_.bytesPerFrame());
    const auto takenMicroseconds =
        static_cast<qint64>(frames * 1000000 / static_cast<std::uint64_t>(format_.sampleRate()));
    return HeldBytes() == 0 || sink_->processedUSecs() >= takenMicroseconds;
}

}  // namespace voxmelo
