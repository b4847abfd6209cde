// The tones of selected and changed notes, heard on the null sink of tools/test-pulse.sh.
#include <QTest>
#include <algorithm>

#include "monitor_recorder.h"
#include "noteeditor/tone_sounder.h"
#include "sound_server_skip.h"

namespace voxmelo {

namespace {

// Runs of sound in a recording (interleaved stereo at 44.1 kHz) parted by at least 40 ms of
// silence.
int SoundRuns(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kGapFrames = 44100 / 25;
    int runs = 0;
    std::size_t silent = kGapFrames;
    for (std::size_t frame = 0; frame + 1 < samples.size(); frame += 2) {
        const bool sound = std::abs(samples[frame]) > 30 || std::abs(samples[frame + 1]) > 30;
        if (sound && silent >= kGapFrames) {
            ++runs;
        }
        silent = sound ? 0 : silent + 1;
    }
    return runs;
}

// Whether the recording ends in at least 100 ms of silence.
bool SilentTail(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kTailSamples = 2 * 44100 / 10;
    if (samples.size() < kTailSamples) {
        return false;
    }
    return std::all_of(samples.end() - kTailSamples, samples.end(),
                       [](std::int16_t sample) { return std::abs(sample) <= 30; });
}

}  // namespace

class ToneSounderTest : public QObject {
    Q_OBJECT

  private slots:
    // A stream opened for each tone ran out after about seven: every later note was silent
    // until the program restarted.
    void everyNoteSoundsHoweverManyAreTouched() {
        testing::MonitorRecorder recorder;
        QVERIFY(recorder.Start(std::chrono::seconds(10)));
        ToneSounder sounder;
        // Each note is heard before the next is touched; a loaded machine may take its time.
        constexpr int kNotes = 14;
        constexpr int kHearingMs = 10000;
        for (int note = 0; note < kNotes; ++note) {
            QTRY_VERIFY_WITH_TIMEOUT(SilentTail(recorder.Samples()), kHearingMs);
            const int before = SoundRuns(recorder.Samples());
            sounder.Sound(60 + note);
            QTRY_VERIFY2_WITH_TIMEOUT(SoundRuns(recorder.Samples()) > before,
                                      qPrintable(QString("note %1 is silent").arg(note + 1)),
                                      kHearingMs);
        }
        recorder.Stop();
    }
};

}  // namespace voxmelo

VOXMELO_QTEST_MAIN_WITH_SOUND_SERVER(voxmelo::ToneSounderTest)
#include "tone_sounder_test.moc"
