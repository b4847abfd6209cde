/*
 * Paints the note view from a NoteViewContent, using a NoteViewGeometry for positions and the
 * view's TimeAxis for the visible span. Paint calls one private method per layer in a fixed order,
 * so later layers cover earlier ones. Each method sets the pen it needs and reads only the bars,
 * notes, lines or envelope slots inside the visible span. The static colours of NoteEditorView are
 * defined here, beside the file's own row, grid and text colours.
 */
#include "noteeditor/note_view_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "noteeditor/bar_numbers.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_view_content.h"
#include "noteeditor/note_view_geometry.h"
#include "noteeditor/pitch_curve_painting.h"
#include "noteeditor/time_axis.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

const QColor NoteEditorView::kNoteColour(91, 141, 239);
const QColor NoteEditorView::kSelectedNoteColour(242, 159, 61);
const QColor NoteEditorView::kCurveColour(192, 40, 58);
const QColor NoteEditorView::kCursorColour(26, 158, 58);
const QColor NoteEditorView::kTapLineColour(214, 138, 0);
const QColor NoteEditorView::kUnwrittenColour(150, 60, 60);
const QColor NoteEditorView::kProposedLineColour(0, 118, 138);
const QColor NoteEditorView::kUncertainColour(214, 120, 0);

namespace {

const QColor kWhiteRow(255, 255, 255);
const QColor kBlackRow(236, 239, 244);
const QColor kOctaveLine(184, 188, 200);
const QColor kBarLine(150, 156, 168);
const QColor kStepLine(222, 225, 232);
const QColor kRuler(246, 247, 249);
const QColor kEnvelope(122, 132, 148);
const QColor kText(60, 64, 72);

// Pitch classes 1, 3, 6, 8 and 10 are the sharps. Over the range 36 to 84, key % 12 is never
// negative.
bool IsBlackKey(int key) {
    const int pc = key % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

}  // namespace

// The order matters. The keyboard covers anything drawn left of the rows, and the cursor and
// status box sit on top of everything.
void NoteViewPainter::Paint() const {
    Rows();
    Grid();
    TapLines();
    UnwrittenBars();
    Notes();
    ProposedLines();
    if (shown_.curve) {
        PaintPitchCurve(painter_, *shown_.curve, geometry_, axis_, NoteEditorView::kCurveColour);
    }
    Envelope();
    Keyboard();
    Cursor();
    Status();
}

void NoteViewPainter::Rows() const {
    const QRect rows = geometry_.RowsRect();
    // The whole viewport is cleared first, so every later layer draws over a white background.
    painter_.fillRect(geometry_.Viewport(), kWhiteRow);
    painter_.fillRect(QRect(rows.left(), 0, rows.width(), NoteViewGeometry::kRulerHeight), kRuler);
    const double height = geometry_.RowHeight();
    for (int key = NoteViewGeometry::kLowestKey; key <= NoteViewGeometry::kHighestKey; ++key) {
        // The row's top edge comes from key + 0.5. The octave line goes along the bottom of each C
        // row.
        const double top = geometry_.YOfKey(key + 0.5);
        if (IsBlackKey(key)) {
            painter_.fillRect(QRectF(rows.left(), top, rows.width(), height), kBlackRow);
        }
        if (key % 12 == 0) {
            painter_.setPen(kOctaveLine);
            painter_.drawLine(QPointF(rows.left(), top + height),
                              QPointF(rows.right(), top + height));
        }
    }
}

void NoteViewPainter::Grid() const {
    const BarGrid& grid = shown_.grid;
    const QRect rows = geometry_.RowsRect();
    const double end = axis_.start() + axis_.span();
    // This is room for a four-digit bar number plus 6 pixels, passed as the label width to
    // BarNumbersInView.
    const int labelPixels = painter_.fontMetrics().horizontalAdvance("0000") + 6;
    painter_.setPen(kText);
    // This first pass includes the proposed lines when placing the numbers. The second pass below
    // leaves them out, so the grid's own bar lines are drawn either way.
    for (const BarNumberMark& mark : BarNumbersInView(grid, shown_.proposed, axis_.start(), end,
                                                      axis_.SecondsPerPixel(), labelPixels)) {
        painter_.drawText(
            QPointF(geometry_.XOf(mark.seconds) + 3, NoteViewGeometry::kRulerHeight - 5),
            QString::number(mark.number));
    }
    if (grid.bars() == 0) {
        return;
    }
    const int firstBar = grid.FirstBarEndingAfter(axis_.start());
    // The pixel width of one bar is measured on the first bar in sight, or on bar 0 when the view
    // starts past the last bar. For example, a 2 s bar at 0.01 s per pixel is 200 pixels.
    const double barPixels = (grid.BarEnd(firstBar < grid.bars() ? firstBar : 0) -
                              grid.BarStart(firstBar < grid.bars() ? firstBar : 0)) /
                             axis_.SecondsPerPixel();
    // Step lines appear only when each step gets at least 6 pixels. For example, 200 pixels over
    // 16 steps is 12.5, so they are shown.
    const bool showSteps = barPixels / grid.stepsPerBar() >= 6.0;
    if (showSteps) {
        std::vector<QLineF> lines;
        // Step 0 is skipped because it is the bar line itself, which is drawn below.
        for (int bar = firstBar; bar < grid.bars() && grid.BarStart(bar) < end; ++bar) {
            for (int step = 1; step < grid.stepsPerBar(); ++step) {
                const double x = geometry_.XOf(grid.StepTime(bar, step));
                lines.emplace_back(x, rows.top(), x, rows.bottom());
            }
        }
        painter_.setPen(kStepLine);
        painter_.drawLines(lines.data(), int(lines.size()));
    }
    // The rhythm's bar lines stay under a proposal, numbered or not.
    painter_.setPen(kBarLine);
    for (const BarNumberMark& mark :
         BarNumbersInView(grid, {}, axis_.start(), end, axis_.SecondsPerPixel(), labelPixels)) {
        const double x = geometry_.XOf(mark.seconds);
        painter_.drawLine(QPointF(x, rows.top()), QPointF(x, rows.bottom()));
    }
}

void NoteViewPainter::TapLines() const {
    const double end = axis_.start() + axis_.span();
    // barLines is kept sorted, so a binary search finds the first tap line in sight.
    auto it = std::lower_bound(shown_.barLines.begin(), shown_.barLines.end(), axis_.start());
    const double pixels = axis_.SecondsPerPixel();
    painter_.setPen(NoteEditorView::kTapLineColour);
    double lastX = -1.0;
    for (; it != shown_.barLines.end() && *it < end; ++it) {
        // The x is floored so that lines landing in the same pixel column compare equal and are
        // drawn once.
        const double x = std::floor(geometry_.XOf(*it));
        if (x != lastX) {
            painter_.drawLine(QPointF(x, 0), QPointF(x, geometry_.Viewport().height()));
            lastX = x;
        }
        // Above 0.05 s per pixel, this jumps to the last line before the next column starts, and
        // the loop's ++it moves to the first line of that column. Since SecondsAt(x + 1) lies past
        // *it, the iterator never moves backwards.
        if (pixels > 0.05) {
            // Whole-song views hold thousands of bars: one line per pixel is enough.
            it = std::lower_bound(it, shown_.barLines.end(), geometry_.SecondsAt(x + 1)) - 1;
        }
    }
}

void NoteViewPainter::UnwrittenBars() const {
    const QRect rows = geometry_.RowsRect();
    const double end = axis_.start() + axis_.span();
    // Starts at the later of the first unwritten bar and the first bar in sight.
    for (int bar = std::max(shown_.writtenBars, shown_.grid.FirstBarEndingAfter(axis_.start()));
         bar < shown_.grid.bars() && shown_.grid.BarStart(bar) < end; ++bar) {
        // The left edge is clamped to the rows so the hatching never reaches into the keyboard
        // strip.
        const double left = std::max(geometry_.XOf(shown_.grid.BarStart(bar)), double(rows.left()));
        const QRectF area(left, rows.top(), geometry_.XOf(shown_.grid.BarEnd(bar)) - left,
                          rows.height());
        painter_.fillRect(area, QBrush(NoteEditorView::kUnwrittenColour, Qt::BDiagPattern));
        // The note text holds bars in pairs: say why this one stays empty. The last bar has
        // nothing to its right, so the label may reach past it, but stays in sight.
        const QString label = NoteEditorView::tr("not written: tap one more bar");
        const QRect box = painter_.fontMetrics().boundingRect(label).adjusted(-4, -2, 4, 2);
        // The label sits 4 pixels inside the bar, is pulled left so it fits in the viewport, and
        // never goes left of the rows. For example, at a viewport width of 800 with a 150-pixel
        // box, x is at most 646.
        const double x = std::max(
            std::min(area.left() + 4, double(geometry_.Viewport().width() - box.width() - 4)),
            double(rows.left()));
        const QRectF placed(x, area.top() + 4, box.width(), box.height());
        painter_.fillRect(placed, kRuler);
        painter_.setPen(NoteEditorView::kUnwrittenColour);
        painter_.drawText(placed, Qt::AlignCenter, label);
    }
}

void NoteViewPainter::Notes() const {
    const auto [first, end] = geometry_.NotesInSight(shown_.notes);
    for (std::size_t i = first; i < end; ++i) {
        // The selection is half-open. selectedFirst == selectedEnd selects nothing.
        const bool selected = i >= shown_.selectedFirst && i < shown_.selectedEnd;
        const QColor fill =
            selected ? NoteEditorView::kSelectedNoteColour : NoteEditorView::kNoteColour;
        const ViewNote& note = shown_.notes[i];
        const QRectF box = geometry_.NoteRect(note);
        if (note.restSteps > 0) {
            // The rest outline is a copy of the note that starts at the step where the note ends
            // and spans restSteps. It is drawn before the fill, so it shows only where it lies
            // past the note.
            ViewNote rest = note;
            rest.step += note.steps;
            rest.steps = note.restSteps;
            painter_.setPen(QPen(fill, 1.0, Qt::DotLine));
            painter_.drawRect(geometry_.NoteRect(rest).adjusted(0, 0, -1, -1));
        }
        painter_.fillRect(box, fill);
        // Boxes narrower than 4 pixels get no outline, which would cover the fill.
        if (box.width() >= 4.0) {
            painter_.setPen(fill.darker(150));
            painter_.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
}

void NoteViewPainter::Envelope() const {
    const QRect band = geometry_.EnvelopeRect();
    painter_.fillRect(band, kRuler);
    if (!shown_.envelope) {
        return;
    }
    painter_.setPen(kEnvelope);
    // The detail level is chosen from the number of envelope slots per pixel at this zoom.
    const double slotsPerSecond = double(kSongRate) / SongEnvelopeLayer::kSlotSamples;
    const std::size_t level =
        shown_.envelope->peaks.LevelFor(axis_.SecondsPerPixel() * slotsPerSecond);
    const double middle = band.top() + band.height() / 2.0;
    std::vector<QLineF> strokes;
    for (int x = band.left(); x <= band.right(); ++x) {
        const double from = std::max(0.0, geometry_.SecondsAt(x) * slotsPerSecond);
        // Negative times clamp to slot 0. Each column reads at least one slot, even when a pixel
        // spans less than one.
        const double to = std::max(from + 1, geometry_.SecondsAt(x + 1) * slotsPerSecond);
        const auto range = shown_.envelope->peaks.Over(std::size_t(from), std::size_t(to), level);
        if (!range.empty()) {
            // Each stroke is at least 1 pixel tall, and the band's half height is reduced by 2
            // pixels of margin.
            const double half = std::max(0.5, range.high * (band.height() / 2.0 - 2));
            strokes.emplace_back(x + 0.5, middle - half, x + 0.5, middle + half);
        }
    }
    painter_.drawLines(strokes.data(), int(strokes.size()));
}

void NoteViewPainter::Keyboard() const {
    const QRect rows = geometry_.RowsRect();
    painter_.fillRect(QRect(0, 0, NoteViewGeometry::kKeyboardWidth, geometry_.Viewport().height()),
                      kRuler);
    const double height = geometry_.RowHeight();
    const int keyLeft = NoteViewGeometry::kKeyboardWidth - 14;
    QFont font = painter_.font();
    // The label size follows the row height: 2.2 times it, clamped to 8 through 11 pixels. For
    // example, 10-pixel rows give 22, which clamps to 11.
    font.setPixelSize(std::clamp(int(height * 2.2), 8, 11));
    painter_.setFont(font);
    for (int key = NoteViewGeometry::kLowestKey; key <= NoteViewGeometry::kHighestKey; ++key) {
        const QRectF row(keyLeft, geometry_.YOfKey(key + 0.5), 14, height);
        // A 14-pixel key strip sits at the right edge of the keyboard area, with text to its left.
        painter_.fillRect(row, IsBlackKey(key) ? QColor(40, 40, 44) : kWhiteRow);
        if (key % 12 == 0) {
            painter_.setPen(kOctaveLine);
            painter_.drawLine(QPointF(0, row.bottom()),
                              QPointF(NoteViewGeometry::kKeyboardWidth, row.bottom()));
            painter_.setPen(kText);
            painter_.drawText(QRectF(0, row.bottom() - 14, keyLeft - 2, 14),
                              Qt::AlignRight | Qt::AlignBottom, QString("C%1").arg(key / 12 - 1));
        }
    }
    painter_.setPen(kOctaveLine);
    // The x of 39.5 centres a 1-pixel line on the last column of the keyboard.
    painter_.drawLine(QPointF(NoteViewGeometry::kKeyboardWidth - 0.5, rows.top()),
                      QPointF(NoteViewGeometry::kKeyboardWidth - 0.5, rows.bottom()));
}

void NoteViewPainter::Cursor() const {
    if (!shown_.cursor) {
        return;
    }
    const double x = geometry_.XOf(*shown_.cursor);
    // The cursor is not drawn when it falls over the keyboard or past the right edge.
    if (x >= NoteViewGeometry::kKeyboardWidth && x <= geometry_.Viewport().width()) {
        // A 2-pixel bar ends at the floored x, so it stays crisp at any zoom.
        painter_.fillRect(QRectF(std::floor(x) - 1, 0, 2, geometry_.Viewport().height()),
                          NoteEditorView::kCursorColour);
    }
}

void NoteViewPainter::Status() const {
    QString text;
    // A failure message takes precedence over progress. A curveShare of 0.42 shows as 42 %.
    if (!shown_.failure.isEmpty()) {
        text = NoteEditorView::tr("The sung pitch could not be read: %1").arg(shown_.failure);
    } else if (shown_.hasSong && shown_.curveShare) {
        text =
            NoteEditorView::tr("Finding the sung pitch... %1 %").arg(int(*shown_.curveShare * 100));
    }
    if (text.isEmpty()) {
        return;
    }
    const QRect rows = geometry_.RowsRect();
    // The text is measured with the font Keyboard left on the painter, since Keyboard runs just
    // before this.
    const QRect box = painter_.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    // The box is placed in the top right corner of the rows, 4 pixels in from each edge.
    const QRect placed(rows.right() - box.width() - 4, rows.top() + 4, box.width(), box.height());
    painter_.fillRect(placed, QColor(255, 255, 255, 220));
    painter_.setPen(kText);
    painter_.drawText(placed, Qt::AlignCenter, text);
}

// Dashed, so that they never pass for the bars in use, with a handle in the bar-number strip
// where they are dragged; the bars whose first beat is in doubt hatched in the strip, under the
// numbers' handles.
void NoteViewPainter::ProposedLines() const {
    if (shown_.proposed.empty()) {
        return;
    }
    const double end = axis_.start() + axis_.span();
    const double left = NoteViewGeometry::kKeyboardWidth;
    for (const auto& [from, to] : shown_.uncertain) {
        // Only stretches that overlap the visible span are hatched, and each is clipped at the
        // keyboard's edge.
        if (to > axis_.start() && from < end) {
            const double x0 = std::max(left, geometry_.XOf(from));
            painter_.fillRect(QRectF(x0, 0, std::max(0.0, geometry_.XOf(to) - x0),
                                     NoteViewGeometry::kRulerHeight),
                              QBrush(NoteEditorView::kUncertainColour, Qt::BDiagPattern));
        }
    }
    // This relies on proposed being in ascending order, as the binary search needs.
    auto first = std::lower_bound(shown_.proposed.begin(), shown_.proposed.end(), axis_.start());
    for (auto it = first; it != shown_.proposed.end() && *it <= end; ++it) {
        const double x = geometry_.XOf(*it);
        // Lines that would fall left of the rows are skipped.
        if (x < left) {
            continue;
        }
        // An empty proposedSelected compares unequal to every index, so no line is bold.
        const bool selected = shown_.proposedSelected == std::size_t(it - shown_.proposed.begin());
        QPen pen(NoteEditorView::kProposedLineColour, selected ? 3.0 : 1.0, Qt::DashLine);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(x, NoteViewGeometry::kRulerHeight),
                          QPointF(x, geometry_.Viewport().height()));
        // The handle in the ruler strip is centred on the line: 6 pixels wide when selected,
        // otherwise 4.
        painter_.fillRect(
            QRectF(x - (selected ? 3 : 2), 0, selected ? 6 : 4, NoteViewGeometry::kRulerHeight),
            NoteEditorView::kProposedLineColour);
    }
}

}  // namespace voxmelo
