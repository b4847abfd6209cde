/*
 * Moves values between the dialog's controls and its members and handles the two scroll bars.
 * UpdateData(false) writes the members into the controls and then fits the status text;
 * UpdateData(true) reads the controls back. OnHScroll moves a bar, reads its position into the
 * options, copies it into the shown numbers and writes everything back.
 */
#include <QFontMetrics>
#include <QLineEdit>

#include "app/dialog_kit/data_exchange.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/voice_edit_dlg.h"
#include "res/control_ids.h"

namespace voxmelo {

using namespace ids;

namespace {

// The box keeps its place and size; a status longer than it is shown in a smaller type.
void FitStatusText(QLineEdit& status, const QFont& font) {
    QFont fitted = font;
    const int room = status.contentsRect().width() - 6;
    // Steps down half a point at a time until the text fits or the size reaches 6: a 9-point font
    // that is too wide tries 8.5, 8 and so on, stopping at 6 even if the text still overflows.
    while (fitted.pointSizeF() > 6 &&
           QFontMetrics(fitted).horizontalAdvance(status.text()) > room) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    status.setFont(fitted);
    // The tooltip holds the whole status, readable however small the type got.
    status.setToolTip(status.text());
}

}  // namespace

void CVoiceEditDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_SONG_LENGTH, m_shown.songLength);
    DDX_Text(dx, IDC_PAGE_OFFSET, m_shown.pageOffset);
    DDX_Text(dx, IDC_PAGE_NUMBER, m_shown.pageNumber);
    DDX_Text(dx, IDC_CLICK_TIMING_VALUE, m_shown.clickTiming);
    DDX_Text(dx, IDC_NOISE_LEVEL_VALUE, m_shown.noiseLevel);
    DDX_Radio(dx, IDC_HIDDEN_RADIO, m_options.hiddenOption);
    DDX_Radio(dx, IDC_OCTAVE_MELODY, m_options.octaveMode);
    DDX_Radio(dx, IDC_SAMPLE_005, m_options.samplingTime);
    DDX_Scroll(dx, IDC_CLICK_TIMING, m_options.clickTiming);
    DDX_Scroll(dx, IDC_NOISE_LEVEL, m_options.noiseLevel);
    DDX_Text(dx, IDC_STATUS, m_shown.status);
}

void CVoiceEditDlg::UpdateData(bool saveAndValidate) {
    DataExchange dx{*m_controls, saveAndValidate};
    DoDataExchange(dx);
    if (!saveAndValidate) {
        FitStatusText(*m_controls->ItemAs<QLineEdit>(IDC_STATUS), font());
    }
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
    // At 98, a page right gives 103 and is dropped, so the bar stays at 98 rather than going to
    // 100.
    if (next != position && next >= 0 && next <= 100) {
        scrollBar->setValue(next);
    }
    // Read first so the options take both bars' positions; the shown number boxes then get those
    // values and are written out.
    UpdateData(true);
    m_shown.clickTiming = m_options.clickTiming;
    m_shown.noiseLevel = m_options.noiseLevel;
    UpdateData(false);
}

}  // namespace voxmelo
