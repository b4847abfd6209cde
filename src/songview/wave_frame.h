#pragma once

#include <QImage>
#include <QWidget>
#include <span>

#include "songview/wave_page.h"

namespace voxmelo {

// The song view: a grey frame whose client area keeps what was last drawn into it, so that
// the drawing survives every repaint of the window.
class WaveFrame : public QWidget {
  public:
    explicit WaveFrame(QWidget* parent);

    // The 585 white background lines, y = -292 to 292, each from x = -494 to 497 (the end
    // pixel excluded, as a line drawn "to" a point leaves it out).
    void DrawBackground();
    // The blue line through the points.
    void DrawWaveform(std::span<const LogicalPoint> points);

    // What has been drawn so far; transparent where nothing has.
    const QImage& drawing() const { return drawing_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The drawing, started afresh when the frame's size has changed.
    QImage& Canvas();

    QImage drawing_;
};

}  // namespace voxmelo
