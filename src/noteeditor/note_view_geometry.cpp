/*
 * Converts between seconds, keys and notes and viewport pixels, and lays out the keyboard strip,
 * the ruler, the key rows and the envelope band from fixed sizes and the current viewport. Time
 * goes through the view's TimeAxis, shifted right by the keyboard width, and notes are placed at
 * the BarGrid's step times. NotesInSight narrows a time-ordered note list so that painting and
 * NoteAt only test notes that may be visible.
 */
#include "noteeditor/note_view_geometry.h"

#include <algorithm>
#include <cmath>

namespace voxmelo {

QRect NoteViewGeometry::RowsRect() const {
    // Each side is kept at least 1 pixel, so RowHeight never becomes zero or negative in a tiny
    // viewport.
    return QRect(kKeyboardWidth, kRulerHeight, std::max(1, viewport_.width() - kKeyboardWidth),
                 std::max(1, viewport_.height() - kRulerHeight - kEnvelopeHeight));
}

QRect NoteViewGeometry::EnvelopeRect() const {
    const QRect rows = RowsRect();
    return QRect(rows.left(), rows.bottom() + 1, rows.width(), kEnvelopeHeight);
}

double NoteViewGeometry::XOf(double seconds) const {
    return kKeyboardWidth + axis_.XOf(seconds);
}

double NoteViewGeometry::SecondsAt(double x) const {
    return axis_.SecondsAt(x - kKeyboardWidth);
}

double NoteViewGeometry::RowHeight() const {
    // There are 49 rows, from key 36 to 84, so a rows height of 490 gives 10 pixels per key.
    return double(RowsRect().height()) / (kHighestKey - kLowestKey + 1);
}

double NoteViewGeometry::YOfKey(double key) const {
    const QRect rows = RowsRect();
    // For example, with top 18, height 490 and 10-pixel rows, YOfKey(36) = 18 + 490 - 5 = 503, the
    // centre of the bottom row.
    return rows.top() + rows.height() - (key - kLowestKey + 0.5) * RowHeight();
}

int NoteViewGeometry::KeyAt(double y) const {
    const QRect rows = RowsRect();
    // The row is counted up from the bottom. A y above or below the rows is clamped to the nearest
    // key.
    const int key = kLowestKey + int(std::floor((rows.top() + rows.height() - y) / RowHeight()));
    return std::clamp(key, kLowestKey, kHighestKey);
}

QRectF NoteViewGeometry::NoteRect(const ViewNote& note) const {
    const double left = XOf(grid_.StepTime(note.bar, note.step));
    const double right = XOf(grid_.StepTime(note.bar, note.step + note.steps));
    // Row centres fall on whole keys, so key + 0.5 gives the top edge of the note's row.
    const double top = YOfKey(note.key + 0.5);
    return QRectF(left, top, std::max(1.0, right - left), RowHeight());
}

std::pair<std::size_t, std::size_t> NoteViewGeometry::NotesInSight(
    std::span<const ViewNote> notes) const {
    if (grid_.bars() == 0) {
        return {0, 0};
    }
    const int firstBar = grid_.FirstBarEndingAfter(axis_.start());
    const double end = axis_.start() + axis_.span();
    const auto byBar = [](const ViewNote& note, int bar) { return note.bar < bar; };
    // This relies on the notes being sorted by bar. It starts at the first note of the first bar
    // that ends after the view's start, and stops at the first note whose bar starts at or after
    // the view's end.
    const auto first = std::lower_bound(notes.begin(), notes.end(), firstBar, byBar);
    auto last = first;
    while (last != notes.end() && grid_.BarStart(last->bar) < end) {
        ++last;
    }
    return {std::size_t(first - notes.begin()), std::size_t(last - notes.begin())};
}

std::optional<std::size_t> NoteViewGeometry::NoteAt(std::span<const ViewNote> notes,
                                                    QPointF point) const {
    const auto [first, end] = NotesInSight(notes);
    for (std::size_t i = first; i < end; ++i) {
        if (NoteRect(notes[i]).contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace voxmelo
