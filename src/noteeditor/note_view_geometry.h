#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "noteeditor/bar_grid.h"
#include "noteeditor/time_axis.h"

namespace voxmelo {

// A note as the view draws it: its bar and first step (from 0), the steps it sounds, its MIDI
// key, and the steps of rest its length is written with (drawn as an outline).
struct ViewNote {
    int bar = 0;
    int step = 0;
    int steps = 1;
    int key = 60;
    int restSteps = 0;
};

// Where things lie in the note view's viewport: the keyboard strip at the left, the bar numbers
// above, one row per semitone from C2 to C6 and the song's loudness beneath, time across by the
// view's axis and the bars by its grid. Made for each question from what the view holds now.
class NoteViewGeometry {
  public:
    static constexpr int kLowestKey = 36;   // C2
    static constexpr int kHighestKey = 84;  // C6
    static constexpr int kKeyboardWidth = 40;
    static constexpr int kRulerHeight = 18;
    static constexpr int kEnvelopeHeight = 40;

    NoteViewGeometry(QSize viewport, const TimeAxis& axis, const BarGrid& grid)
        : viewport_(viewport), axis_(axis), grid_(grid) {}

    QRect Viewport() const { return QRect(QPoint(0, 0), viewport_); }
    QRect RowsRect() const;
    QRect EnvelopeRect() const;
    double XOf(double seconds) const;
    double SecondsAt(double x) const;
    double RowHeight() const;
    // The centre of the row of a (fractional) key, and the key whose row holds y.
    double YOfKey(double key) const;
    int KeyAt(double y) const;
    QRectF NoteRect(const ViewNote& note) const;
    // Of notes in time order: [first, end) that may be in sight, and the one whose box holds
    // the point, if any.
    std::pair<std::size_t, std::size_t> NotesInSight(std::span<const ViewNote> notes) const;
    std::optional<std::size_t> NoteAt(std::span<const ViewNote> notes, QPointF point) const;

  private:
    QSize viewport_;
    const TimeAxis& axis_;
    const BarGrid& grid_;
};

}  // namespace voxmelo
