/*
 * Drives bar tapping in CVoiceEditDlg through the capture functions. Arming happens only when the
 * song needs a rhythm and stores the start as tap 0. Each click after that stores a tap, and the
 * fourth tap enables creating music and deleting rhythm. Deleting rhythm thins the table and then
 * creates again at once.
 */
#include "app/voice_edit_dlg.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "rhythm/beat_tapping.h"
#include "rhythm/tap_clock.h"
#include "rhythm/thinning.h"

namespace voxmelo {

using namespace ids;

TapFields CVoiceEditDlg::tapFields() {
    return TapFields{m_anBeatTimes, m_nTapCount, m_bHourWrapped, m_nRebasedBy};
}

void CVoiceEditDlg::ArmRhythmCapture() {
    m_bCapturing = m_bNeedRhythm != 0 ? 1 : 0;
    if (m_bCapturing == 0) {
        return;
    }
    ArmCapture(tapFields());
    RecordTap(0);
}

void CVoiceEditDlg::RecordTap(int tap) {
    const std::int32_t clock = m_tapClock.MillisecondsInHour();
    if (tap == 0) {
        m_anBeatTimes[0] = clock;
    } else if (StoreTap(tapFields(), clock) == TapResult::kIgnored) {
        return;
    }
    // Arming leaves m_nTapCount at 1, so only the tap that brings it to 5, the fourth, enables the
    // buttons.
    if (m_nTapCount == kTapCountWithRhythm) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
        m_strStatus = strings::kBarsEntered;
        UpdateData(false);
    }
}

void CVoiceEditDlg::OnLButtonDown() {
    if (m_nTapCount != 0) {
        RecordTap(1);
    }
}

void CVoiceEditDlg::OnDeleteRhythm() {
    const auto kept = ThinBeatTable(m_anBeatTimes);
    if (!kept) {
        return;
    }
    // While capturing, the next tap follows the last tap kept.
    if (m_nTapCount != 0) {
        m_nTapCount = *kept + 1;
    }
    OnCreateMusic();
}

}  // namespace voxmelo
