#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>

#include <chrono>
#include <cstdint>

#include "playback/wave_header_queue.h"

class QAudioSink;

namespace voxmelo {

// The sound of the headers queued on one stream, as the sequential device that a QAudioSink
// pulls from. Unbuffered, so that a header counts as consumed only once the sink has taken
// its bytes.
class WavePullSource final : public QIODevice {
    Q_OBJECT

  public:
    WavePullSource(WaveHeaderQueue* queue, QObject* parent);

    bool isSequential() const override { return true; }
    // Never at its end: more headers may come. A source at its end makes the sink start a
    // drain whose completion calls back into the sink, even after the sink is deleted.
    bool atEnd() const override { return false; }
    qint64 bytesAvailable() const override;

    // New headers were queued: wakes a sink that found nothing to pull and went idle.
    void Announce() { emit readyRead(); }
    // The queue goes away; nothing is read any more.
    void Detach() { queue_ = nullptr; }
    std::uint64_t consumed() const { return consumed_; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

  private:
    WaveHeaderQueue* queue_;
    std::uint64_t consumed_ = 0;
};

// One open output of QtWaveOutDevice: its header queue and the QAudioSink that plays it.
class SinkStream {
  public:
    SinkStream(WaveOutHandle handle, WaveOutWindow& window, QAudioDevice device,
               QAudioFormat format);
    // Stops the sink; the sink itself is deleted later by the event loop (or with the
    // application), because deleting a QAudioSink runs an event loop of its own.
    ~SinkStream();
    SinkStream(const SinkStream&) = delete;
    SinkStream& operator=(const SinkStream&) = delete;

    // New headers were queued: starts the sink on the first ones (again after a reset), or
    // lets it pull on. False when the sound server refused to start.
    bool Wake();
    // Cuts the sound off at once.
    void Stop();

    WaveOutHandle handle() const { return handle_; }
    WaveHeaderQueue& queue() { return queue_; }
    bool playing() const { return playing_; }

    // Bytes that the sink has taken but the sound server has not yet played.
    std::uint64_t HeldBytes() const;
    // Bytes that the sound server has played.
    std::uint64_t PlayedBytes() const;
    // How long the server needs to play what it holds.
    std::chrono::microseconds HeldDuration() const;
    // Whether the server has played everything the sink took.
    bool PlayedOut() const;

  private:
    WaveOutHandle handle_;
    WaveHeaderQueue queue_;
    QAudioFormat format_;
    QAudioSink* sink_ = nullptr;
    WavePullSource* source_ = nullptr;
    bool playing_ = false;  // started and neither stopped nor refused since
};

}  // namespace voxmelo
