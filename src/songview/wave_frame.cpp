/*
 * A widget that keeps its drawing in an off-screen image and shows that image on every paint.
 * DrawBackground and DrawWaveform paint into the image through WaveViewMapping, then ask for a
 * repaint. paintEvent fills the area, draws the grey border, then lays the image over both.
 */
#include "songview/wave_frame.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

namespace voxmelo {

namespace {

const QColor kBackgroundColour(255, 255, 255);
const QColor kWaveColour(0, 0, 255);
const QColor kFrameColour(128, 128, 128);

}  // namespace

WaveFrame::WaveFrame(QWidget* parent) : QWidget(parent) {
    // The frame paints every pixel itself; the dialog behind it never needs a repaint for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveFrame::DrawBackground() {
    const WaveViewMapping map(width(), height());
    QPainter painter(&Canvas());
    painter.setPen(QPen(kBackgroundColour, 1));
    const int left = map.DeviceX(kBackgroundLeft);
    const int right = map.DeviceX(kBackgroundRight) - 1;
    // Each logical y is mapped separately, so a frame shorter than 600 pixels draws some rows more
    // than once.
    for (int y = -kBackgroundTop; y <= kBackgroundTop; ++y) {
        const int row = map.DeviceY(y);
        painter.drawLine(left, row, right, row);
    }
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
    // The area is filled first, because with an opaque paint event nothing is painted beneath the
    // widget.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(kFrameColour, 1));
    // Shrinking the rectangle by one keeps its right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The image goes on last, so the border shows only where the drawing is transparent.
    painter.drawImage(0, 0, drawing_);
}

QImage& WaveFrame::Canvas() {
    // The image is rebuilt transparent at the first draw after a resize. Until then, paints show
    // the image at its old size.
    if (drawing_.size() != size()) {
        drawing_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawing_.fill(Qt::transparent);
    }
    return drawing_;
}

}  // namespace voxmelo
