/*
 * Draws the page view into an off-screen image that survives repaints, then paints the marks over
 * it on every paint event. DrawBackground and DrawWaveform work in logical coordinates, which a
 * WaveViewMapping built from the current size turns into pixels, and they draw into the image that
 * Canvas returns. paintEvent fills the window colour, draws the grey frame, copies that image and
 * then paints the marks last set by SetMarks. When the size changes, Canvas starts a new empty
 * image, so background and waveform must be drawn again after a resize.
 */
#include "pageview/wave_frame.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace voxmelo {

namespace {

const QColor kBackgroundColour(255, 255, 255);
const QColor kWaveColour(0, 0, 255);
const QColor kFrameColour(128, 128, 128);
const QColor kLaneColour(235, 235, 235);
const QColor kNoteTextColour(0, 0, 0);

}  // namespace

const QColor WaveFrame::kBarLineColour(230, 120, 0);
const QColor WaveFrame::kCursorColour(220, 0, 0);
const QColor WaveFrame::kNoteColour(255, 220, 120);

WaveFrame::WaveFrame(QWidget* parent) : QWidget(parent) {
    // The frame paints every pixel itself; the dialog behind it never needs a repaint for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveFrame::DrawBackground() {
    const WaveViewMapping map(width(), height());
    QPainter painter(&Canvas());
    painter.setPen(QPen(kBackgroundColour, 1));
    const int left = map.DeviceX(kBackgroundLeft);
    // One pixel in from the mapped right edge, so the row ends where a line drawn "to"
    // kBackgroundRight would stop.
    const int right = map.DeviceX(kBackgroundRight) - 1;
    for (int y = -kBackgroundTop; y <= kBackgroundTop; ++y) {
        const int row = map.DeviceY(y);
        painter.drawLine(left, row, right, row);
    }
    // Only schedules paintEvent, which copies the image to the screen; without it the new rows
    // stay unseen until some other repaint.
    update();
}

void WaveFrame::DrawWaveform(std::span<const LogicalPoint> points) {
    const WaveViewMapping map(width(), height());
    QPolygon line;
    line.reserve(static_cast<int>(points.size()));
    for (const LogicalPoint& point : points) {
        line << QPoint(map.DeviceX(point.x), map.DeviceY(point.y));
    }
    QPainter painter(&Canvas());
    painter.setPen(QPen(kWaveColour, 1));
    painter.drawPolyline(line);
    update();
}

void WaveFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(kFrameColour, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(0, 0, drawing_);
    // Painted after the image so that the lane, bar lines and cursor lie over the waveform.
    PaintMarks(painter);
}

void WaveFrame::SetMarks(WaveMarks marks) {
    marks_ = std::move(marks);
    update();
}

void WaveFrame::PaintMarks(QPainter& painter) const {
    const WaveViewMapping map(width(), height());
    const int top = map.DeviceY(kBackgroundTop);
    const int bottom = map.DeviceY(-kBackgroundTop);
    const int laneBottom = map.DeviceY(kLaneBottom);
    const int left = map.DeviceX(kBackgroundLeft);
    const int right = map.DeviceX(kBackgroundRight) - 1;
    // Rounds the logical x, maps it, then clamps it into the background's pixel columns, so a mark
    // just off the page lands on the edge column; a bar line at kBackgroundRight + 1 passes onPage
    // and is drawn at column right.
    auto column = [&](double x) {
        return std::clamp(map.DeviceX(static_cast<int>(std::lround(x))), left, right);
    };
    if (marks_.laneShown) {
        painter.fillRect(QRect(QPoint(left, top), QPoint(right, laneBottom)), kLaneColour);
        QFont small = font();
        // The lane's pixel height less 3, but never under 7 pixels.
        small.setPixelSize(std::max(7, laneBottom - top - 3));
        painter.setFont(small);
        for (const WaveMarks::Note& note : marks_.notes) {
            // Notes wholly to the left or right of the background are skipped; a note only partly
            // on the page is cut off at the edge by column.
            if (note.right <= kBackgroundLeft || note.left >= kBackgroundRight) {
                continue;
            }
            const QRect box(QPoint(column(note.left), top), QPoint(column(note.right), laneBottom));
            painter.fillRect(box, kNoteColour);
            painter.setPen(QPen(kFrameColour, 1));
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(kNoteTextColour);
            painter.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(note.name));
        }
    }
    // A page's first and last samples lie a little outside the background: marked at its edge.
    auto onPage = [](double x) { return x >= kBackgroundLeft - 2 && x < kBackgroundRight + 2; };
    painter.setPen(QPen(kBarLineColour, 1));
    for (double x : marks_.barLines) {
        if (onPage(x)) {
            painter.drawLine(column(x), top, column(x), bottom);
        }
    }
    if (marks_.cursor && onPage(*marks_.cursor)) {
        painter.setPen(QPen(kCursorColour, 2));
        painter.drawLine(column(*marks_.cursor), top, column(*marks_.cursor), bottom);
    }
}

QImage& WaveFrame::Canvas() {
    if (drawing_.size() != size()) {
        // Transparent premultiplied ARGB, so wherever nothing has been drawn, the window colour
        // and frame from paintEvent show through.
        drawing_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawing_.fill(Qt::transparent);
    }
    return drawing_;
}

}  // namespace voxmelo
