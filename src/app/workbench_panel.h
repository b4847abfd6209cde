#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace voxmelo {

class SongOverviewStrip;

// The parts of the window below the original dialog: the whole-song strip, the time played,
// the tap counter, "Listen ... with notes" and a line that says what the last command did.
// Its texts let presses through to the window, where they are taps like any other.
class WorkbenchPanel : public QWidget {
  public:
    explicit WorkbenchPanel(QWidget* parent);

    SongOverviewStrip& overview() const { return *overview_; }
    QLabel& playTime() const { return *playTime_; }
    QLabel& tapCounter() const { return *tapCounter_; }
    QPushButton& listenWithNotes() const { return *listenWithNotes_; }
    QLabel& message() const { return *message_; }

  private:
    SongOverviewStrip* overview_;
    QLabel* playTime_;
    QLabel* tapCounter_;
    QPushButton* listenWithNotes_;
    QLabel* message_;
};

}  // namespace voxmelo
