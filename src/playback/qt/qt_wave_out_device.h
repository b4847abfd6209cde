#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "playback/wave_out_device.h"

namespace voxmelo {

class SinkStream;

// The wave-output device on the system's sound server, through Qt Multimedia's QAudioSink in
// pull mode. Lives on the UI thread and feeds the sink from there: the sink pulls the queued
// buffers' bytes, and a buffer is finished (WHDR_DONE, notice posted) once the sink has taken
// its last byte. The sound server holds up to about 262,144 bytes of its own, so the sound
// keeps going while the UI thread is busy for a moment. The sink starts on the first write,
// so a sound server that refuses it shows as a failed write.
//
// A close after the last buffer lets the server play what it holds to the end ("draining");
// Drained() is emitted when no closed stream is draining any more. A reset, a new open or
// destroying the device cuts draining streams off.
class QtWaveOutDevice final : public QObject, public WaveOutDevice {
    Q_OBJECT

  public:
    explicit QtWaveOutDevice(QObject* parent = nullptr);
    ~QtWaveOutDevice() override;

    std::vector<std::string> OutputNames() override;
    bool Query(unsigned int deviceId, const WaveFormat& format) override;
    WaveOutHandle Open(unsigned int deviceId, const WaveFormat& format,
                       WaveOutWindow& window) override;
    bool Prepare(WaveOutHandle device, WaveHeader& header) override;
    bool Unprepare(WaveOutHandle device, WaveHeader& header) override;
    bool Write(WaveOutHandle device, WaveHeader& header) override;
    bool Reset(WaveOutHandle device) override;
    bool Close(WaveOutHandle device) override;

    // Bytes that the sound server has played: what the sink took less what the server
    // still holds.
    std::uint64_t PlayedBytes(WaveOutHandle device) const override;
    // How long the server takes to play what it holds now.
    std::chrono::microseconds OutputLatency(WaveOutHandle device) const override;

    bool IsDraining() const { return !draining_.empty(); }

  signals:
    void Drained();

  private:
    SinkStream* Find(WaveOutHandle device) const;
    // The open or draining stream of `device`; null when there is none.
    const SinkStream* FindPlaying(WaveOutHandle device) const;
    void CutDraining();
    void PollDraining();

    std::map<WaveOutHandle, std::unique_ptr<SinkStream>> open_;
    struct DrainingStream {
        std::unique_ptr<SinkStream> stream;
        std::chrono::steady_clock::time_point deadline;  // cut off then at the latest
    };

    std::vector<DrainingStream> draining_;
    WaveOutHandle lastHandle_ = 0;
    QTimer drainTimer_;
};

}  // namespace voxmelo
