#include <QFontMetrics>
#include <QLineEdit>

#include "app/creation_options.h"
#include "app/dialog_kit/data_exchange.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/value_boxes.h"
#include "res/control_ids.h"

namespace voxmelo {

using namespace ids;

namespace {

// The box keeps its place and size; a status longer than it is shown in a smaller type.
void FitStatusText(QLineEdit& status, const QFont& font) {
    QFont fitted = font;
    const int room = status.contentsRect().width() - 6;
    while (fitted.pointSizeF() > 6 &&
           QFontMetrics(fitted).horizontalAdvance(status.text()) > room) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    status.setFont(fitted);
    status.setToolTip(status.text());
}

}  // namespace

ValueBoxes::ValueBoxes(const DialogControls& controls, CreationOptions& options, QFont statusFont)
    : controls_(controls), options_(options), statusFont_(std::move(statusFont)) {}

void ValueBoxes::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_SONG_LENGTH, songLength_);
    DDX_Text(dx, IDC_PAGE_OFFSET, pageOffset_);
    DDX_Text(dx, IDC_PAGE_NUMBER, pageNumber_);
    DDX_Text(dx, IDC_CLICK_TIMING_VALUE, clickTiming_);
    DDX_Text(dx, IDC_NOISE_LEVEL_VALUE, noiseLevel_);
    DDX_Radio(dx, IDC_HIDDEN_RADIO, options_.hiddenOption);
    DDX_Radio(dx, IDC_OCTAVE_MELODY, options_.octaveMode);
    DDX_Radio(dx, IDC_SAMPLE_005, options_.samplingTime);
    DDX_Scroll(dx, IDC_CLICK_TIMING, options_.clickTiming);
    DDX_Scroll(dx, IDC_NOISE_LEVEL, options_.noiseLevel);
    DDX_Text(dx, IDC_STATUS, status_);
}

void ValueBoxes::UpdateData(bool saveAndValidate) {
    DataExchange dx{controls_, saveAndValidate};
    DoDataExchange(dx);
    if (!saveAndValidate) {
        FitStatusText(*controls_.ItemAs<QLineEdit>(IDC_STATUS), statusFont_);
    }
}

void ValueBoxes::HoldStatus(const QString& status) {
    status_ = status.toStdString();
}

void ValueBoxes::ShowStatus(const QString& status) {
    HoldStatus(status);
    UpdateData(false);
}

void ValueBoxes::ShowSongLength(int bytes) {
    songLength_ = bytes;
    UpdateData(false);
}

void ValueBoxes::ShowPage(int page, int offset) {
    pageNumber_ = page;
    pageOffset_ = offset;
    UpdateData(false);
}

void ValueBoxes::ShowOptionValues() {
    clickTiming_ = options_.clickTiming;
    noiseLevel_ = options_.noiseLevel;
}

void ValueBoxes::OnHScroll(int request, int thumbPosition, DialogScrollBar* scrollBar) {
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
    ShowOptionValues();
    UpdateData(false);
}

}  // namespace voxmelo
