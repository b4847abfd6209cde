#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QTimer>
#include <memory>

#include "noteeditor/note_sounder.h"

class QAudioSink;

namespace voxmelo {

// The tone to sound, then silence for as long as it is read: the one stream the sounder keeps
// open reads from it.
class ToneStream final : public QIODevice {
  public:
    ToneStream() { open(QIODevice::ReadOnly); }
    // The tone cuts off the one before.
    void Play(QByteArray tone);
    bool Done() const { return position_ >= tone_.size(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

  protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray tone_;
    qint64 position_ = 0;
};

// Sounds a key as a soft tone of a quarter of a second on the default audio output. One
// stream of the sound server, opened at the first tone and paused between tones, plays them
// all: a stream opened for each tone ran out after a few. Without an output nothing is heard
// and nothing fails: a missing tone is no reason to stop editing.
class ToneSounder final : public NoteSounder {
  public:
    ToneSounder();
    ~ToneSounder() override;
    void Sound(int key) override;

  private:
    void Open();

    bool opened_ = false;
    std::unique_ptr<QAudioSink> sink_;
    ToneStream stream_;
    QTimer pause_;
};

// The samples of the tone: 16-bit mono at `rate`, a fundamental with two soft overtones and
// a short fade in and out.
QByteArray MakeTone(int key, int rate, double seconds);

}  // namespace voxmelo
