#pragma once

#include <QWidget>
#include <vector>

#include "recording/live_take.h"

class QPainter;

namespace voxmelo {

// The take as it is sung: the click's bars and beats, the sung pitch as a curve, the notes on
// the bars' steps as they settle, the input level, and the time now, the view following it.
// Time across (about four bars), one row per semitone from C2 to C6.
class LiveTakeView : public QWidget {
    Q_OBJECT

  public:
    explicit LiveTakeView(QWidget* parent = nullptr);

    using PitchPoint = recording::PitchPoint;

    void SetBars(std::vector<double> barStarts, int beatsPerBar, int stepsPerBar);
    // The pitch decided, added in time order, and the guess after it, which each call replaces.
    void AddPitch(const std::vector<PitchPoint>& points);
    void SetProvisionalPitch(std::vector<PitchPoint> points);
    void SetNotes(std::vector<recording::StepNote> notes);
    void SetNow(double seconds, double levelDb);
    // Once the take has ended: all of it in view.
    void ShowWhole();
    void Clear();

    const std::vector<recording::StepNote>& notes() const { return notes_; }
    // The decided pitch points, and those where something is sung.
    std::size_t pitchPoints() const { return pitch_.size(); }
    std::size_t sungPitchPoints() const;
    double now() const { return now_; }
    // The last instant with pitch on the screen, decided or guessed (seconds of the take).
    double pitchUntil() const;

    QSize sizeHint() const override { return {720, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double BarSeconds() const;
    // The view's first instant and its span (seconds), and where an instant and pitch lie.
    double Left() const;
    double Span() const;
    QPointF At(double seconds, double midi) const;
    double StepStart(int bar, int step) const;

    std::vector<double> barStarts_;
    int beatsPerBar_ = 4;
    int stepsPerBar_ = 16;
    void DrawCurve(QPainter& painter, const std::vector<PitchPoint>& points, double from) const;

    std::vector<PitchPoint> pitch_;
    std::vector<PitchPoint> provisional_;
    std::vector<recording::StepNote> notes_;
    double now_ = 0;
    double levelDb_ = -120;
    bool whole_ = false;
};

}  // namespace voxmelo
