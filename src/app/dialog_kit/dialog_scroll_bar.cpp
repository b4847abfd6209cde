/*
 * Turns a horizontal QScrollBar into one whose owner alone moves it. Each arrow, shaft or end
 * action is undone at once and reported through scrollRequested as a Request code; a thumb drag is
 * reported as kThumbTrack while it moves and as kThumbPosition on release. The owner answers by
 * calling setValue, as DDX_Scroll does.
 */
#include "app/dialog_kit/dialog_scroll_bar.h"

namespace voxmelo {

DialogScrollBar::DialogScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    // Range 0 to 100, a step of 1 and a page of 5 until the owner sets others; with tracking off,
    // the value stays put during a drag.
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(5);
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &DialogScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { emit scrollRequested(kThumbPosition, sliderPosition()); });
}

void DialogScrollBar::OnAction(int action) {
    // During a drag the thumb is left where the mouse put it and only its position is reported.
    if (action == SliderMove && isSliderDown()) {
        emit scrollRequested(kThumbTrack, sliderPosition());
        return;
    }
    // Undo the step Qt has already taken; the owner decides where the bar goes.
    setSliderPosition(value());
    switch (action) {
        case SliderSingleStepSub:
            emit scrollRequested(kLineLeft, 0);
            break;
        case SliderSingleStepAdd:
            emit scrollRequested(kLineRight, 0);
            break;
        case SliderPageStepSub:
            emit scrollRequested(kPageLeft, 0);
            break;
        case SliderPageStepAdd:
            emit scrollRequested(kPageRight, 0);
            break;
        case SliderToMinimum:
            emit scrollRequested(kLeft, 0);
            break;
        case SliderToMaximum:
            emit scrollRequested(kRight, 0);
            break;
        // Any other action, such as a move while the thumb is not held, is undone and not
        // reported.
        default:
            break;
    }
}

}  // namespace voxmelo
