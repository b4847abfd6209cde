#include "app/voice_edit_dlg.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "rhythm/beat_tapping.h"
#include "rhythm/tap_clock.h"
#include "rhythm/thinning.h"

namespace voxmelo {

using namespace ids;

void CVoiceEditDlg::ArmRhythmCapture() {
    m_taps.capturing = m_options.needRhythm;
    if (!m_taps.capturing) {
        return;
    }
    ArmCapture(m_taps);
    RecordTap(0);
}

void CVoiceEditDlg::RecordTap(int tap) {
    const std::int32_t clock = m_tapClock.MillisecondsInHour();
    if (tap == 0) {
        m_taps.m_anBeatTimes[0] = clock;
    } else if (StoreTap(m_taps, clock) == TapResult::kIgnored) {
        return;
    }
    if (m_taps.tapCount == kTapCountWithRhythm) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
        m_shown.status = strings::kBarsEntered;
        UpdateData(false);
    }
}

void CVoiceEditDlg::OnLButtonDown() {
    if (m_taps.tapCount != 0) {
        RecordTap(1);
    }
}

void CVoiceEditDlg::OnDeleteRhythm() {
    // A thinning whose creation fails changes nothing, so that trying again thins once.
    const BeatTable beatsBefore = m_taps.m_anBeatTimes;
    const int tapCountBefore = m_taps.tapCount;
    const auto kept = ThinBeatTable(m_taps.m_anBeatTimes);
    if (!kept) {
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
        throw;
    }
}

}  // namespace voxmelo
