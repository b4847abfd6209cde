#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "songpages/wave_page.h"

namespace voxmelo {

// What is drawn over the page: bar lines, the notes lane and the playback cursor, all in the
// view's logical x.
struct WaveMarks {
    struct Note {
        double left = 0;
        double right = 0;
        std::string name;  // "A3"
    };
    std::vector<double> barLines;
    // The lane is shown while there is music data, even on a page where no note stands.
    bool laneShown = false;
    std::vector<Note> notes;
    std::optional<double> cursor;
};

// The page view's frame: a grey frame whose client area keeps what was last drawn into it, so that
// the drawing survives every repaint of the window; the marks are painted over it.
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

    void SetMarks(WaveMarks marks);
    const WaveMarks& marks() const { return marks_; }

    // The notes lane: the top of the frame, logical y from kBackgroundTop down to this.
    static constexpr int kLaneBottom = 210;
    static const QColor kBarLineColour;
    static const QColor kCursorColour;
    static const QColor kNoteColour;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The drawing, started afresh when the frame's size has changed.
    QImage& Canvas();
    void PaintMarks(QPainter& painter) const;

    QImage drawing_;
    WaveMarks marks_;
};

}  // namespace voxmelo
