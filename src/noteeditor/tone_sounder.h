#pragma once

#include <QBuffer>
#include <QByteArray>
#include <memory>

#include "noteeditor/note_sounder.h"

class QAudioSink;

namespace voxmelo {

// Sounds a key as a soft tone of a quarter of a second on the default audio output. Without
// an output nothing is heard and nothing fails: a missing tone is no reason to stop editing.
class ToneSounder final : public NoteSounder {
  public:
    ToneSounder();
    ~ToneSounder() override;
    void Sound(int key) override;

  private:
    std::unique_ptr<QAudioSink> sink_;
    QByteArray tone_;
    QBuffer buffer_;
};

// The samples of the tone: 16-bit mono at `rate`, a fundamental with two soft overtones and
// a short fade in and out.
QByteArray MakeTone(int key, int rate, double seconds);

}  // namespace voxmelo
