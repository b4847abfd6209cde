#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include "app/creation_options.h"
#include "app/dialog_kit/data_exchange.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/value_boxes.h"
#include "res/control_ids.h"

namespace voxmelo {

using namespace ids;

namespace {

// A box keeps its place and size; a text longer than `room` pixels is shown in a smaller type.
void FitText(QLineEdit& box, const QFont& font, int room) {
    QFont fitted = font;
    while (fitted.pointSizeF() > 6 && QFontMetrics(fitted).horizontalAdvance(box.text()) > room) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    box.setFont(fitted);
}

// The status line says what it holds in its tip as well.
void FitStatusText(QLineEdit& status, const QFont& font) {
    FitText(status, font, status.contentsRect().width() - 6);
    status.setToolTip(status.text());
}

// A counter shows every digit: a box scrolled to the last one hides the first.
void FitCounter(QLineEdit& counter, const QFont& font) {
    // Inside the frame and the margins the box keeps on either side, and the caret's pixel.
    const int frame = counter.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &counter);
    FitText(counter, font, counter.contentsRect().width() - 2 * frame - 4 - 1);
}

}  // namespace

ValueBoxes::ValueBoxes(const DialogControls& controls, CreationOptions& options, QFont font)
    : controls_(controls), options_(options), font_(std::move(font)) {}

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
        FitStatusText(*controls_.ItemAs<QLineEdit>(IDC_STATUS), font_);
        for (int id : {IDC_SONG_LENGTH, IDC_PAGE_OFFSET, IDC_PAGE_NUMBER}) {
            FitCounter(*controls_.ItemAs<QLineEdit>(id), font_);
        }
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
