#include "noteeditor/tone_sounder.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <cmath>
#include <numbers>

namespace voxmelo {

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 0.25;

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

ToneSounder::ToneSounder() {
    QAudioFormat format;
    format.setSampleRate(kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && device.isFormatSupported(format)) {
        sink_ = std::make_unique<QAudioSink>(device, format);
    }
}

ToneSounder::~ToneSounder() {
    if (sink_) {
        sink_->stop();
    }
}

void ToneSounder::Sound(int key) {
    if (!sink_) {
        return;
    }
    sink_->stop();
    buffer_.close();
    tone_ = MakeTone(key, kRate, kSeconds);
    buffer_.setBuffer(&tone_);
    buffer_.open(QIODevice::ReadOnly);
    // Pull mode: the sink reads the tone as it plays.
    sink_->start(&buffer_);
}

}  // namespace voxmelo
