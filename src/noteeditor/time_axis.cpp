/*
 * Every change to start and span ends in Clamp or ShowAll, which keep the view within the song.
 * Longest gives an empty song a span of a millisecond, so the span stays above zero for XOf and
 * SecondsAt.
 */
#include "noteeditor/time_axis.h"

#include <algorithm>

namespace voxmelo {

void TimeAxis::SetSong(double seconds) {
    song_ = std::max(0.0, seconds);
    ShowAll();
}

void TimeAxis::SetWidth(int pixels) {
    width_ = std::max(1, pixels);
}

double TimeAxis::Longest() const {
    return std::max(song_, 0.001);
}

double TimeAxis::Shortest() const {
    return std::min(kShortestSpan, Longest());
}

void TimeAxis::ShowAll() {
    start_ = 0.0;
    span_ = Longest();
}

void TimeAxis::Zoom(double factor, double x) {
    const double anchor = SecondsAt(x);
    span_ = std::clamp(span_ * factor, Shortest(), Longest());
    // Puts the anchor back under x. For example, with width 1000, x 500 and a new span of 4 s,
    // start lands 2 s before the anchor.
    start_ = anchor - x * span_ / width_;
    Clamp();
}

void TimeAxis::ScrollTo(double start) {
    start_ = start;
    Clamp();
}

void TimeAxis::BringIntoView(double seconds) {
    if (seconds < start_ || seconds >= start_ + span_) {
        // The cursor starts a new view a little from its left edge, so it is seen coming.
        ScrollTo(seconds - span_ * 0.05);
    }
}

void TimeAxis::Clamp() {
    start_ = std::clamp(start_, 0.0, std::max(0.0, Longest() - span_));
}

}  // namespace voxmelo
