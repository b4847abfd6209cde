// The layers of the note view, each drawn over the one time axis, bottom to top.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "noteeditor/bar_numbers.h"
#include "noteeditor/note_editor_view.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

const QColor NoteEditorView::kNoteColour(91, 141, 239);
const QColor NoteEditorView::kSelectedNoteColour(242, 159, 61);
const QColor NoteEditorView::kCurveColour(192, 40, 58);
const QColor NoteEditorView::kCursorColour(26, 158, 58);
const QColor NoteEditorView::kTapLineColour(214, 138, 0);
const QColor NoteEditorView::kUnwrittenColour(150, 60, 60);

namespace {

const QColor kWhiteRow(255, 255, 255);
const QColor kBlackRow(236, 239, 244);
const QColor kOctaveLine(184, 188, 200);
const QColor kBarLine(150, 156, 168);
const QColor kStepLine(222, 225, 232);
const QColor kRuler(246, 247, 249);
const QColor kEnvelope(122, 132, 148);
const QColor kText(60, 64, 72);

// Pitch frames per second, song samples per second over song samples per frame; it turns axis
// seconds into curve frame indices.
constexpr double kFramesPerSecond = double(kSongRate) / PitchCurve::kSongSamplesPerFrame;

// Pitch classes 1, 3, 6, 8 and 10 above each C are the black keys.
bool IsBlackKey(int key) {
    const int pc = key % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

}  // namespace

// Later layers cover earlier ones: rows and grid at the bottom, then tap lines and unwritten-bar
// hatching, notes, proposed lines, the pitch curve and the envelope, the keyboard over anything
// left of the rows, and the cursor and status text on top.
void NoteEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    PaintRows(painter);
    PaintGrid(painter);
    PaintTapLines(painter);
    PaintUnwrittenBars(painter);
    PaintNotes(painter);
    PaintProposedLines(painter);
    PaintCurve(painter);
    PaintEnvelope(painter);
    PaintKeyboard(painter);
    PaintCursor(painter);
    PaintStatus(painter);
}

void NoteEditorView::PaintRows(QPainter& painter) const {
    const QRect rows = RowsRect();
    // The whole viewport is filled white first, so only black-key rows need their own fill.
    painter.fillRect(viewport()->rect(), kWhiteRow);
    painter.fillRect(QRect(rows.left(), 0, rows.width(), kRulerHeight), kRuler);
    const double height = RowHeight();
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        // A row is centred on its key, so the key plus a half gives the row's top edge.
        const double top = YOfKey(key + 0.5);
        if (IsBlackKey(key)) {
            painter.fillRect(QRectF(rows.left(), top, rows.width(), height), kBlackRow);
        }
        // A line under each C row marks the octave.
        if (key % 12 == 0) {
            painter.setPen(kOctaveLine);
            painter.drawLine(QPointF(rows.left(), top + height),
                             QPointF(rows.right(), top + height));
        }
    }
}

void NoteEditorView::PaintGrid(QPainter& painter) const {
    const QRect rows = RowsRect();
    const double end = axis_.start() + axis_.span();
    // The room one bar number takes, four digits plus 6 px, passed to BarNumbersInView with the
    // pixel scale.
    const int labelPixels = painter.fontMetrics().horizontalAdvance("0000") + 6;
    painter.setPen(kText);
    for (const BarNumberMark& mark : BarNumbersInView(grid_, proposed_, axis_.start(), end,
                                                      axis_.SecondsPerPixel(), labelPixels)) {
        painter.drawText(QPointF(XOf(mark.seconds) + 3, kRulerHeight - 5),
                         QString::number(mark.number));
    }
    if (grid_.bars() == 0) {
        return;
    }
    const int firstBar = grid_.FirstBarEndingAfter(axis_.start());
    // One bar's width in pixels, from the first bar in sight or from bar 0 when none is left,
    // decides whether step lines fit: a 96 px bar of 16 steps gives 6 px per step and shows them,
    // a 90 px bar does not.
    const double barPixels = (grid_.BarEnd(firstBar < grid_.bars() ? firstBar : 0) -
                              grid_.BarStart(firstBar < grid_.bars() ? firstBar : 0)) /
                             axis_.SecondsPerPixel();
    const bool showSteps = barPixels / grid_.stepsPerBar() >= 6.0;
    if (showSteps) {
        std::vector<QLineF> lines;
        for (int bar = firstBar; bar < grid_.bars() && grid_.BarStart(bar) < end; ++bar) {
            // Step 0 is the bar line itself, drawn below with the bar lines.
            for (int step = 1; step < grid_.stepsPerBar(); ++step) {
                const double x = XOf(grid_.StepTime(bar, step));
                lines.emplace_back(x, rows.top(), x, rows.bottom());
            }
        }
        painter.setPen(kStepLine);
        painter.drawLines(lines.data(), int(lines.size()));
    }
    // The rhythm's bar lines stay under a proposal, numbered or not.
    painter.setPen(kBarLine);
    for (const BarNumberMark& mark :
         BarNumbersInView(grid_, {}, axis_.start(), end, axis_.SecondsPerPixel(), labelPixels)) {
        const double x = XOf(mark.seconds);
        painter.drawLine(QPointF(x, rows.top()), QPointF(x, rows.bottom()));
    }
}

void NoteEditorView::PaintTapLines(QPainter& painter) const {
    const double end = axis_.start() + axis_.span();
    // The binary search needs barLines_ in ascending order.
    auto it = std::lower_bound(barLines_.begin(), barLines_.end(), axis_.start());
    const double pixels = axis_.SecondsPerPixel();
    painter.setPen(kTapLineColour);
    double lastX = -1.0;
    for (; it != barLines_.end() && *it < end; ++it) {
        // Lines are snapped to whole pixels and a pixel column already drawn is skipped.
        const double x = std::floor(XOf(*it));
        if (x != lastX) {
            painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
            lastX = x;
        }
        if (pixels > 0.05) {
            // Whole-song views hold thousands of bars: one line per pixel is enough.
            it = std::lower_bound(it, barLines_.end(), axis_.SecondsAt(x - kKeyboardWidth + 1)) - 1;
        }
    }
}

void NoteEditorView::PaintUnwrittenBars(QPainter& painter) const {
    const QRect rows = RowsRect();
    const double end = axis_.start() + axis_.span();
    // From the later of the first unwritten bar and the first bar in sight, up to the last bar or
    // the right edge of the view.
    for (int bar = std::max(writtenBars_, grid_.FirstBarEndingAfter(axis_.start()));
         bar < grid_.bars() && grid_.BarStart(bar) < end; ++bar) {
        // Clipped to the rows' left edge so the hatching never covers the keyboard.
        const double left = std::max(XOf(grid_.BarStart(bar)), double(rows.left()));
        const QRectF area(left, rows.top(), XOf(grid_.BarEnd(bar)) - left, rows.height());
        painter.fillRect(area, QBrush(kUnwrittenColour, Qt::BDiagPattern));
        // The note text holds bars in pairs: say why this one stays empty. The last bar has
        // nothing to its right, so the label may reach past it, but stays in sight.
        const QString label = tr("not written: tap one more bar");
        const QRect box = painter.fontMetrics().boundingRect(label).adjusted(-4, -2, 4, 2);
        // The label starts 4 px into the bar but is pulled left to stay 4 px inside the viewport's
        // right edge, and never left of the rows: a 200 px box in an 800 px viewport starts at
        // most at 596.
        const double x =
            std::max(std::min(area.left() + 4, double(viewport()->width() - box.width() - 4)),
                     double(rows.left()));
        const QRectF placed(x, area.top() + 4, box.width(), box.height());
        painter.fillRect(placed, kRuler);
        painter.setPen(kUnwrittenColour);
        painter.drawText(placed, Qt::AlignCenter, label);
    }
}

void NoteEditorView::PaintNotes(QPainter& painter) const {
    // Only the notes NotesInSight returns are drawn.
    const auto [first, end] = NotesInSight();
    for (std::size_t i = first; i < end; ++i) {
        const bool selected = i >= selectedFirst_ && i < selectedEnd_;
        const QColor fill = selected ? kSelectedNoteColour : kNoteColour;
        const ViewNote& note = notes_[i];
        const QRectF box = NoteRect(note);
        // Rest steps after a note show as a dotted outline in the note's colour, starting where
        // its sounding steps end.
        if (note.restSteps > 0) {
            ViewNote rest = note;
            rest.step += note.steps;
            rest.steps = note.restSteps;
            painter.setPen(QPen(fill, 1.0, Qt::DotLine));
            painter.drawRect(NoteRect(rest).adjusted(0, 0, -1, -1));
        }
        painter.fillRect(box, fill);
        // Boxes narrower than 4 px are only filled; an outline would cover them.
        if (box.width() >= 4.0) {
            painter.setPen(fill.darker(150));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
}

void NoteEditorView::PaintCurve(QPainter& painter) const {
    if (!curve_) {
        return;
    }
    const QRect rows = RowsRect();
    painter.save();
    painter.setClipRect(rows);
    // The frames one pixel spans choose the drawing: under 2, a polyline through each run of
    // frames; otherwise one low-to-high stroke per pixel column.
    const double framesPerPixel = axis_.SecondsPerPixel() * kFramesPerSecond;
    if (framesPerPixel < 2.0) {
        // Close up: a line through every voiced frame, broken where the voice stops. Drawn
        // without antialiasing: wide antialiased strokes cost more than a frame may take.
        painter.setPen(QPen(kCurveColour, 2.0));
        const auto& points = curve_->points;
        const auto byFrame = [](const PitchPoint& p, double frame) { return p.frame < frame; };
        // The search starts a frame before the view and stops a frame after it, so lines run off
        // both edges and are cut by the clip.
        auto it = std::lower_bound(points.begin(), points.end(),
                                   axis_.start() * kFramesPerSecond - 1, byFrame);
        const double endFrame = (axis_.start() + axis_.span()) * kFramesPerSecond + 1;
        std::vector<QPointF> run;
        const auto drawRun = [&] {
            // A run of one frame gets a second point 1 px to the right so it still draws.
            if (run.size() == 1) {
                run.push_back(run.front() + QPointF(1, 0));
            }
            painter.drawPolyline(run.data(), int(run.size()));
            run.clear();
        };
        std::uint32_t previous = 0;
        for (; it != points.end() && it->frame <= endFrame; ++it) {
            // A gap in frame numbers ends the run: frames 10, 11, 12 and 15 draw as a line over 10
            // to 12 and a mark at 15.
            if (!run.empty() && it->frame != previous + 1) {
                drawRun();
            }
            run.emplace_back(XOf(PitchCurve::SecondsOfFrame(it->frame)), YOfKey(it->midi));
            previous = it->frame;
        }
        if (!run.empty()) {
            drawRun();
        }
    } else {
        // Far out: per pixel the lowest to the highest pitch sung, from the levels of detail.
        painter.setPen(QPen(kCurveColour, 1.0));
        // LevelFor picks a level of detail for this many frames per pixel; Over gives the low and
        // high pitch over a frame range at that level.
        const std::size_t level = curve_->pitch.LevelFor(framesPerPixel);
        std::vector<QLineF> strokes;
        for (int x = rows.left(); x <= rows.right(); ++x) {
            const double from = SecondsAt(x) * kFramesPerSecond;
            const double to = SecondsAt(x + 1) * kFramesPerSecond;
            // Columns wholly before the song's start are skipped, and frame ranges are clamped at
            // 0.
            if (to <= 0) {
                continue;
            }
            const auto range = curve_->pitch.Over(std::size_t(std::max(0.0, from)),
                                                  std::size_t(std::max(0.0, to)), level);
            if (!range.empty()) {
                strokes.emplace_back(x + 0.5, YOfKey(range.high) - 0.5, x + 0.5,
                                     YOfKey(range.low) + 0.5);
            }
        }
        painter.drawLines(strokes.data(), int(strokes.size()));
    }
    painter.restore();
}

void NoteEditorView::PaintEnvelope(QPainter& painter) const {
    const QRect band = EnvelopeRect();
    painter.fillRect(band, kRuler);
    if (!envelope_) {
        return;
    }
    painter.setPen(kEnvelope);
    const double slotsPerSecond = double(kSongRate) / SongEnvelopeLayer::kSlotSamples;
    const std::size_t level = envelope_->peaks.LevelFor(axis_.SecondsPerPixel() * slotsPerSecond);
    const double middle = band.top() + band.height() / 2.0;
    std::vector<QLineF> strokes;
    for (int x = band.left(); x <= band.right(); ++x) {
        const double from = std::max(0.0, SecondsAt(x) * slotsPerSecond);
        // At least one slot per column, so a close view still reads a slot.
        const double to = std::max(from + 1, SecondsAt(x + 1) * slotsPerSecond);
        const auto range = envelope_->peaks.Over(std::size_t(from), std::size_t(to), level);
        if (!range.empty()) {
            // The stroke reaches range.high times half the band less 2 px each way from the
            // middle, and at least 0.5 px.
            const double half = std::max(0.5, range.high * (band.height() / 2.0 - 2));
            strokes.emplace_back(x + 0.5, middle - half, x + 0.5, middle + half);
        }
    }
    painter.drawLines(strokes.data(), int(strokes.size()));
}

void NoteEditorView::PaintKeyboard(QPainter& painter) const {
    const QRect rows = RowsRect();
    painter.fillRect(QRect(0, 0, kKeyboardWidth, viewport()->height()), kRuler);
    const double height = RowHeight();
    // The keys take a 14 px strip at the right of the keyboard area; octave names go to its left.
    const int keyLeft = kKeyboardWidth - 14;
    QFont font = painter.font();
    // The text follows the row height, 2.2 times it, kept within 8 to 11 px: 4 px rows give 8 px
    // text.
    font.setPixelSize(std::clamp(int(height * 2.2), 8, 11));
    painter.setFont(font);
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        const QRectF row(keyLeft, YOfKey(key + 0.5), 14, height);
        painter.fillRect(row, IsBlackKey(key) ? QColor(40, 40, 44) : kWhiteRow);
        if (key % 12 == 0) {
            painter.setPen(kOctaveLine);
            painter.drawLine(QPointF(0, row.bottom()), QPointF(kKeyboardWidth, row.bottom()));
            painter.setPen(kText);
            // The octave number is key / 12 - 1, so key 60 reads C4.
            painter.drawText(QRectF(0, row.bottom() - 14, keyLeft - 2, 14),
                             Qt::AlignRight | Qt::AlignBottom, QString("C%1").arg(key / 12 - 1));
        }
    }
    painter.setPen(kOctaveLine);
    painter.drawLine(QPointF(kKeyboardWidth - 0.5, rows.top()),
                     QPointF(kKeyboardWidth - 0.5, rows.bottom()));
}

void NoteEditorView::PaintCursor(QPainter& painter) const {
    if (!cursor_) {
        return;
    }
    const double x = XOf(*cursor_);
    // Drawn only between the keyboard's edge and the viewport's right edge, as a 2 px band at the
    // floored x.
    if (x >= kKeyboardWidth && x <= viewport()->width()) {
        painter.fillRect(QRectF(std::floor(x) - 1, 0, 2, viewport()->height()), kCursorColour);
    }
}

void NoteEditorView::PaintStatus(QPainter& painter) const {
    QString text;
    // A failure message wins over progress; progress shows only while a song is open and a share
    // is set, and a share of 0.425 reads 42 %.
    if (!failure_.isEmpty()) {
        text = tr("The sung pitch could not be read: %1").arg(failure_);
    } else if (hasSong_ && curveShare_) {
        text = tr("Finding the sung pitch... %1 %").arg(int(*curveShare_ * 100));
    }
    if (text.isEmpty()) {
        return;
    }
    const QRect rows = RowsRect();
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    // Placed at the top right of the rows, 4 px in from both edges.
    const QRect placed(rows.right() - box.width() - 4, rows.top() + 4, box.width(), box.height());
    painter.fillRect(placed, QColor(255, 255, 255, 220));
    painter.setPen(kText);
    painter.drawText(placed, Qt::AlignCenter, text);
}

}  // namespace voxmelo
