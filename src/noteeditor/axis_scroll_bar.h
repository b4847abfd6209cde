#pragma once

#include <QObject>
#include <functional>

class QScrollBar;

namespace voxmelo {

class TimeAxis;

// A scroll bar that stands for a time axis, in milliseconds: it shows the span in sight and
// where it starts, and moving it scrolls the axis.
class AxisScrollBar : public QObject {
  public:
    // scrolled: after the bar has moved the axis.
    AxisScrollBar(QScrollBar& bar, TimeAxis& axis, std::function<void()> scrolled);

    // Shows where the axis stands now.
    void Show();

  private:
    void Moved(int value);

    QScrollBar& bar_;
    TimeAxis& axis_;
    std::function<void()> scrolled_;
    bool showing_ = false;
};

}  // namespace voxmelo
