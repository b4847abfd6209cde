/*
 * Keeps a Qt scroll bar and a time axis in step, in milliseconds: Show copies the axis onto the
 * bar, and a user move copies the bar onto the axis.
 */
#include "noteeditor/axis_scroll_bar.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "noteeditor/time_axis.h"

namespace voxmelo {

namespace {

int Milliseconds(double seconds) {
    return int(std::lround(seconds * 1000.0));
}

}  // namespace

AxisScrollBar::AxisScrollBar(QScrollBar& bar, TimeAxis& axis, std::function<void()> scrolled)
    : bar_(bar), axis_(axis), scrolled_(std::move(scrolled)) {
    connect(&bar_, &QScrollBar::valueChanged, this, &AxisScrollBar::Moved);
}

void AxisScrollBar::Show() {
    // Set while the bar is updated, so the valueChanged it emits does not move the axis back.
    showing_ = true;
    bar_.setRange(0, Milliseconds(std::max(0.0, axis_.songSeconds() - axis_.span())));
    bar_.setPageStep(std::max(1, Milliseconds(axis_.span())));
    bar_.setSingleStep(std::max(1, Milliseconds(axis_.span() / 10)));
    bar_.setValue(Milliseconds(axis_.start()));
    showing_ = false;
}

void AxisScrollBar::Moved(int value) {
    if (!showing_) {
        axis_.ScrollTo(value / 1000.0);
        scrolled_();
    }
}

}  // namespace voxmelo
