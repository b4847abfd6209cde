#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/message_boxes.h"
#include "app/song_view.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "rhythm/beat_tapping.h"
#include "rhythm/tap_clock.h"
#include "rhythm/thinning.h"

namespace voxmelo {

using namespace ids;

namespace {

constexpr double kSamplesPerMs = 44.1;

// The bar lines of the table: each tap's time since entry 0 while a capture holds it,
// otherwise (count.bin as stored, or rebased by a creation) the tap's own time.
std::vector<double> TapSamples(const TapCapture& taps) {
    const BeatTable& beats = taps.m_anBeatTimes;
    const std::int64_t origin = taps.capturing ? beats[0] : 0;
    std::vector<double> samples;
    for (int i = 1; i < kBeatEntries && beats[i] != 0; ++i) {
        samples.push_back(static_cast<double>(beats[i] - origin) * kSamplesPerMs);
    }
    return samples;
}

int TapsInTable(const BeatTable& beats) {
    int taps = 0;
    while (taps + 1 < kBeatEntries && beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

}  // namespace

void CVoiceEditDlg::ArmRhythmCapture() {
    m_taps.capturing = m_options.needRhythm;
    if (!m_taps.capturing) {
        return;
    }
    ArmCapture(m_taps);
    m_bUnusedTaps = false;
    RecordTap(0);
    // The music data belongs to the taps that are being replaced.
    m_songView->SetMusic(std::nullopt);
    m_workbench->listenWithNotes().setEnabled(false);
    ShowTaps();
}

bool CVoiceEditDlg::TakingTaps() const {
    // Also while the sound server plays out what it holds after the last buffer.
    return m_taps.tapCount != 0 && m_bListeningToSong &&
           (IsPlaying() || m_positionTimer->isActive());
}

void CVoiceEditDlg::RecordTap(int tap) {
    std::int32_t clock = m_tapClock.MillisecondsInHour();
    if (tap == 0) {
        m_taps.m_anBeatTimes[0] = clock;
        m_listeningDelay.Start(clock);
    } else {
        // Timed against what the singer hears: the device plays the song later than the
        // clock says it started.
        UpdatePlayPosition();
        clock =
            (clock - m_listeningDelay.Milliseconds() + kMillisecondsPerHour) % kMillisecondsPerHour;
        if (StoreTap(m_taps, clock) == TapResult::kIgnored) {
            return;
        }
        m_bUnusedTaps = true;
        ShowTaps();
    }
    if (m_taps.tapCount == kTapCountWithRhythm) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
        m_shown.status = strings::kBarsEntered;
        UpdateData(false);
    }
}

void CVoiceEditDlg::OnLButtonDown() {
    // A press when no song plays (a stray click after a creation) is no tap.
    if (TakingTaps()) {
        RecordTap(1);
    }
}

void CVoiceEditDlg::OnRemoveTap() {
    if (!m_taps.capturing || !RemoveLastTap(m_taps)) {
        return;
    }
    m_bUnusedTaps = true;
    ShowTaps();
    ShowFeedback(QString::fromUtf8(strings::kTapRemoved).arg(TapsHeld(m_taps)));
    if (m_taps.tapCount == kTapCountWithRhythm - 1) {
        EnableItem(IDC_CREATE_MUSIC, false);
        EnableItem(IDC_DELETE_RHYTHM, false);
        m_shown.status = strings::kNoRhythm;
        UpdateData(false);
    }
}

void CVoiceEditDlg::ShowTaps() {
    m_songView->SetBarLines(TapSamples(m_taps));
    QLabel& counter = m_workbench->tapCounter();
    counter.setVisible(m_taps.capturing);
    counter.setText(QString::fromUtf8(strings::kTapCounter).arg(TapsHeld(m_taps)));
}

bool CVoiceEditDlg::MayDiscardTaps() {
    if (!m_bUnusedTaps || TapsHeld(m_taps) == 0 || IsPlaying()) {
        return true;
    }
    return AskYesNo(this, QString::fromUtf8(strings::kDiscardTapsQuestion).arg(TapsHeld(m_taps)),
                    QString::fromUtf8(strings::kDiscardTapsCaption));
}

void CVoiceEditDlg::OnDeleteRhythm() {
    const int before = TapsInTable(m_taps.m_anBeatTimes);
    // A thinning whose creation fails changes nothing, so that trying again thins once.
    const BeatTable beatsBefore = m_taps.m_anBeatTimes;
    const int tapCountBefore = m_taps.tapCount;
    const auto kept = ThinBeatTable(m_taps.m_anBeatTimes);
    if (!kept) {
        ShowFeedback(QString::fromUtf8(strings::kThinningNeedsEight).arg(before));
        return;
    }
    // While capturing, the next tap follows the last tap kept.
    if (m_taps.tapCount != 0) {
        m_taps.tapCount = *kept + 1;
    }
    try {
        OnCreateMusic();
    } catch (...) {
        m_taps.m_anBeatTimes = beatsBefore;
        m_taps.tapCount = tapCountBefore;
        ShowTaps();
        throw;
    }
    ShowTaps();
    ShowFeedback(QString::fromUtf8(strings::kTapsRemain).arg(*kept) + "; " +
                 m_workbench->message().text());
}

}  // namespace voxmelo
