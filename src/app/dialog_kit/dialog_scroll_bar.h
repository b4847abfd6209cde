#pragma once

#include <QScrollBar>

namespace voxmelo {

// A horizontal scroll bar that, like a Windows scroll bar control, moves only when its owner
// sets its position: every request (arrow, shaft, thumb) is reported as a scroll code, and
// the thumb's drag shows no new value until it is released.
class DialogScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    enum Request {
        kLineLeft = 0,
        kLineRight = 1,
        kPageLeft = 2,
        kPageRight = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kLeft = 6,
        kRight = 7,
    };

    explicit DialogScrollBar(QWidget* parent);

  signals:
    // thumbPosition is meaningful for kThumbPosition and kThumbTrack.
    void scrollRequested(int request, int thumbPosition);

  private:
    void OnAction(int action);
};

}  // namespace voxmelo
