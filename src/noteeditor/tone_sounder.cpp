#include "noteeditor/tone_sounder.h"
#include "workfiles/song_rate.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace voxmelo {

namespace {

// The tones play at the songs' rate: the device has it open already.
constexpr int kRate = kSongRate;
constexpr double kSeconds = 0.25;
// How long the stream plays silence after a tone before it pauses.
constexpr int kPauseAfterMs = 500;

}  // namespace

QByteArray MakeTone(int key, int rate, double seconds) {
    const int count = int(rate * seconds);
    const int fade = rate / 100;
    const double hz = 440.0 * std::exp2((key - 69) / 12.0);
    QByteArray bytes(count * 2, '\0');
    auto* samples = reinterpret_cast<std::int16_t*>(bytes.data());
    for (int i = 0; i < count; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        const double edge = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double value =
            std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        samples[i] = std::int16_t(std::lround(6000.0 * edge * value));
    }
    return bytes;
}

void ToneStream::Play(QByteArray tone) {
    tone_ = std::move(tone);
    position_ = 0;
}

qint64 ToneStream::readData(char* data, qint64 size) {
    const qint64 toneBytes = std::min(size, tone_.size() - position_);
    if (toneBytes > 0) {
        std::memcpy(data, tone_.constData() + position_, std::size_t(toneBytes));
        position_ += toneBytes;
    }
    std::memset(data + std::max<qint64>(toneBytes, 0), 0,
                std::size_t(size - std::max<qint64>(toneBytes, 0)));
    return size;
}

ToneSounder::ToneSounder() {
    // Paused once the tone has played out, so that no silence runs between notes.
    pause_.setSingleShot(true);
    pause_.setInterval(int(kSeconds * 1000) + kPauseAfterMs);
    QObject::connect(&pause_, &QTimer::timeout, [this] {
        if (sink_ && stream_.Done()) {
            sink_->suspend();
        }
    });
}

ToneSounder::~ToneSounder() {
    if (sink_) {
        sink_->stop();
    }
}

void ToneSounder::Open() {
    opened_ = true;
    QAudioFormat format;
    format.setSampleRate(kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
        return;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    // A short buffer: a tone starts soon after its note is touched.
    sink_->setBufferSize(kRate / 10 * 2);
    // Pull mode: the sink reads the tones as they play.
    sink_->start(&stream_);
}

void ToneSounder::Sound(int key) {
    if (!opened_) {
        Open();
    }
    if (!sink_) {
        return;
    }
    stream_.Play(MakeTone(key, kRate, kSeconds));
    if (sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
    }
    pause_.start();
}

}  // namespace voxmelo
