#include "app/data_exchange.h"
#include "app/dialog_controls.h"
#include "app/dialog_scroll_bar.h"
#include "app/voice_edit_dlg.h"
#include "res/control_ids.h"

namespace voxmelo {

using namespace ids;

void CVoiceEditDlg::DoDataExchange(DataExchange& dx) {
    DDX_Control(dx, IDC_DEVICE, m_ctlDevice);
    DDX_Text(dx, IDC_SONG_LENGTH, m_nSongLength);
    DDX_Text(dx, IDC_PAGE_OFFSET, m_nPageOffset);
    DDX_Text(dx, IDC_PAGE_NUMBER, m_nPageNumber);
    DDX_Text(dx, IDC_CLICK_TIMING_VALUE, m_nClickTimingView);
    DDX_Text(dx, IDC_NOISE_LEVEL_VALUE, m_nNoiseLevelView);
    DDX_Radio(dx, IDC_HIDDEN_RADIO, m_nHiddenRadio);
    DDX_Radio(dx, IDC_OCTAVE_MELODY, m_nOctaveMode);
    DDX_Radio(dx, IDC_SAMPLE_005, m_nSamplingTime);
    DDX_Scroll(dx, IDC_CLICK_TIMING, m_nClickTiming);
    DDX_Scroll(dx, IDC_NOISE_LEVEL, m_nNoiseLevel);
    DDX_Text(dx, IDC_STATUS, m_strStatus);
}

void CVoiceEditDlg::UpdateData(bool saveAndValidate) {
    DataExchange dx{*m_controls, saveAndValidate};
    DoDataExchange(dx);
}

void CVoiceEditDlg::OnHScroll(int request, int thumbPosition, DialogScrollBar* scrollBar) {
    // Both bars run alike. A step that would leave 0 to 100 is dropped, not cut to the limit;
    // the thumb counts only once it is released.
    const int position = scrollBar->value();
    int next = position;
    switch (request) {
        case DialogScrollBar::kLineLeft:
            next = position - 1;
            break;
        case DialogScrollBar::kLineRight:
            next = position + 1;
            break;
        case DialogScrollBar::kPageLeft:
            next = position - 5;
            break;
        case DialogScrollBar::kPageRight:
            next = position + 5;
            break;
        case DialogScrollBar::kThumbPosition:
            next = thumbPosition;
            break;
        default:
            break;
    }
    if (next != position && next >= 0 && next <= 100) {
        scrollBar->setValue(next);
    }
    UpdateData(true);
    m_nClickTimingView = m_nClickTiming;
    m_nNoiseLevelView = m_nNoiseLevel;
    UpdateData(false);
}

}  // namespace voxmelo
