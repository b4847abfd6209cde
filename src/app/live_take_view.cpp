/*
 * Draws a live singing take in a widget, with time running across and pitch from MIDI 36 up to 84.
 * The time axis either follows the current moment or covers the whole take. Callers feed in the
 * click's bar starts, decided pitch points (which are appended), a provisional guess (which is
 * replaced), placed notes, and the current time and input level. Each setter stores its data and
 * calls update, and paintEvent then redraws everything from that stored state. Left, Span and At
 * are the single mapping from seconds and pitch to pixels that every drawing step uses. The bottom
 * kLevelHeight pixels hold the level bar.
 */
#include "app/live_take_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace voxmelo {

namespace {

constexpr int kLowest = 36;   // C2
constexpr int kHighest = 84;  // C6
// Pixels kept at the bottom for the level bar; the pitch rows share the height above it.
constexpr int kLevelHeight = 10;
// The time now sits this far across the view, the bars ahead showing where the song goes.
constexpr double kNowAt = 0.7;
// With 2 s bars, the view spans 8 s and the now line sits 5.6 s from its left edge.
constexpr double kShownBars = 4;
// Points further apart than this are not joined: something between them was not sung (the
// classic analysis gives a point every 50 ms).
constexpr double kLongestStep = 0.08;

}  // namespace

LiveTakeView::LiveTakeView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 220);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 246));
    setPalette(colours);
}

void LiveTakeView::SetBars(std::vector<double> barStarts, int beatsPerBar, int stepsPerBar) {
    barStarts_ = std::move(barStarts);
    beatsPerBar_ = beatsPerBar;
    stepsPerBar_ = stepsPerBar;
    update();
}

void LiveTakeView::AddPitch(const std::vector<PitchPoint>& points) {
    // Appended without sorting: DrawCurve's lower_bound needs the points in time order, so callers
    // must add them in that order.
    pitch_.insert(pitch_.end(), points.begin(), points.end());
    update();
}

void LiveTakeView::SetProvisionalPitch(std::vector<PitchPoint> points) {
    provisional_ = std::move(points);
    update();
}

std::size_t LiveTakeView::sungPitchPoints() const {
    // A midi above 0 counts as sung; zero or below marks a point with nothing sung.
    return std::size_t(std::count_if(pitch_.begin(), pitch_.end(),
                                     [](const PitchPoint& point) { return point.midi > 0; }));
}

double LiveTakeView::pitchUntil() const {
    // The guess lies after the decided pitch, so its last point is checked first; with both lists
    // empty the answer is 0.
    for (const std::vector<PitchPoint>* points : {&provisional_, &pitch_}) {
        if (!points->empty()) {
            return points->back().seconds;
        }
    }
    return 0;
}

void LiveTakeView::SetNotes(std::vector<recording::StepNote> notes) {
    notes_ = std::move(notes);
    update();
}

void LiveTakeView::SetNow(double seconds, double levelDb) {
    now_ = seconds;
    levelDb_ = levelDb;
    update();
}

void LiveTakeView::ShowWhole() {
    whole_ = true;
    update();
}

void LiveTakeView::Clear() {
    whole_ = false;
    barStarts_.clear();
    pitch_.clear();
    provisional_.clear();
    notes_.clear();
    now_ = 0;
    // -120 dB lies below the level bar's -60 dB floor, so the bar shows empty.
    levelDb_ = -120;
    update();
}

double LiveTakeView::BarSeconds() const {
    // The first bar's length stands for every bar; with fewer than two starts, a 2 s bar is
    // assumed.
    return barStarts_.size() >= 2 ? barStarts_[1] - barStarts_[0] : 2.0;
}

double LiveTakeView::StepStart(int bar, int step) const {
    // Bars past the known starts continue BarSeconds apart from the last start: with starts {0,
    // 2}, bar 3 begins at 2 + (3 − 2 + 1) × 2 = 6. At least one bar start is needed.
    const double start =
        bar < int(barStarts_.size())
            ? barStarts_[std::size_t(bar)]
            : barStarts_.back() + (bar - int(barStarts_.size()) + 1) * BarSeconds();
    // Steps share the bar evenly: with 16 steps and 2 s bars, step 4 starts 0.5 s in.
    return start + BarSeconds() * step / stepsPerBar_;
}

double LiveTakeView::Left() const {
    // When following, the view begins kNowAt of a span before now; when showing the whole take, it
    // begins at 0.
    return whole_ ? 0.0 : now_ - kNowAt * Span();
}

double LiveTakeView::Span() const {
    // The whole take spans up to now, at least 1 s, which also keeps Span above zero for the
    // divisions in At.
    return whole_ ? std::max(now_, 1.0) : kShownBars * BarSeconds();
}

QPointF LiveTakeView::At(double seconds, double midi) const {
    // With a widget 490 px high, the pitch area is 480 px and MIDI 60 lies at (84 − 60) × 480 / 48
    // = 240.
    const double height = this->height() - kLevelHeight;
    return {(seconds - Left()) / Span() * width(),
            (kHighest - midi) * height / (kHighest - kLowest)};
}

void LiveTakeView::DrawCurve(QPainter& painter, const std::vector<PitchPoint>& points,
                             double from) const {
    QPainterPath curve;
    bool drawing = false;
    double last = -1;
    // Binary search skips the points before `from`; this holds only while the points are sorted by
    // seconds.
    const auto first = std::lower_bound(
        points.begin(), points.end(), from,
        [](const PitchPoint& point, double seconds) { return point.seconds < seconds; });
    for (auto point = first; point != points.end(); ++point) {
        // A silent point or a gap longer than kLongestStep breaks the line, so the next sung point
        // opens a new piece with moveTo.
        if (point->midi <= 0 || point->seconds - last > kLongestStep) {
            drawing = false;
        }
        if (point->midi > 0) {
            const QPointF at = At(point->seconds, point->midi);
            drawing ? curve.lineTo(at) : curve.moveTo(at);
            drawing = true;
        }
        // last moves on at silent points too, so each gap is measured from the latest point of any
        // kind.
        last = point->seconds;
    }
    painter.drawPath(curve);
}

void LiveTakeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double span = Span();
    const double left = Left();
    const int height = this->height() - kLevelHeight;
    const auto x = [&](double seconds) { return At(seconds, 0).x(); };
    const auto y = [&](double midi) { return At(0, midi).y(); };

    // The rows of the C notes, to read the pitch by.
    painter.setPen(QColor(225, 225, 215));
    for (int midi = kLowest; midi <= kHighest; midi += 12) {
        painter.drawLine(QPointF(0, y(midi)), QPointF(width(), y(midi)));
        // midi / 12 − 1 gives the octave: 36 gives C2, 84 gives C6.
        painter.drawText(QPointF(2, y(midi) - 2), QStringLiteral("C%1").arg(midi / 12 - 1));
    }
    // The click's bars, beats and steps.
    if (!barStarts_.empty()) {
        const double beat = BarSeconds() / beatsPerBar_;
        const double step = BarSeconds() / stepsPerBar_;
        // Starts two bars before the first bar start so lines also appear ahead of it; lines left
        // of the view are skipped.
        for (double at = barStarts_.front() - 2 * BarSeconds(); at < left + span; at += step) {
            if (at < left) {
                continue;
            }
            const double inBar =
                std::fmod(at - barStarts_.front() + 64 * BarSeconds(), BarSeconds());
            // Anything within half a step of either end of the bar counts as on the bar, which
            // absorbs the drift from adding step again and again.
            const bool onBar = inBar < step / 2 || BarSeconds() - inBar < step / 2;
            // The half-step shift makes a line just before a beat land near zero as well, so any
            // value under one step marks a beat line.
            const double inBeat = std::fmod(inBar + step / 2, beat);
            painter.setPen(onBar           ? QPen(QColor(60, 60, 60), 1.5)
                           : inBeat < step ? QColor(170, 170, 170)
                                           : QColor(232, 232, 226));
            painter.drawLine(QPointF(x(at), 0), QPointF(x(at), height));
        }
        painter.setPen(QColor(60, 60, 60));
        for (std::size_t bar = 0; bar < barStarts_.size(); ++bar) {
            painter.drawText(QPointF(x(barStarts_[bar]) + 3, 12), QString::number(bar + 1));
        }
    }
    // The notes on their steps.
    painter.setPen(QColor(20, 60, 150));
    painter.setBrush(QColor(80, 130, 230, 170));
    for (const recording::StepNote& note : notes_) {
        // noteIndex 1 maps to MIDI 36, the bottom row.
        const int midi = 35 + note.noteIndex;
        const double from = StepStart(note.bar, note.step);
        const double to = StepStart(note.bar, note.step + note.steps);
        // Each note fills its semitone row, from half a semitone below to half a semitone above.
        painter.drawRect(QRectF(QPointF(x(from), y(midi + 0.5)), QPointF(x(to), y(midi - 0.5))));
    }
    // The sung pitch: decided, then the guess after it, paler.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(210, 30, 30), 2));
    // Starting one second left of the view lets a curve enter from the left edge instead of
    // beginning inside the view.
    DrawCurve(painter, pitch_, left - 1);
    painter.setPen(QPen(QColor(235, 120, 110), 2));
    DrawCurve(painter, provisional_, left - 1);
    // Now, and the level under it.
    painter.setPen(QPen(QColor(0, 150, 0), 2));
    painter.drawLine(QPointF(x(now_), 0), QPointF(x(now_), height));
    // The bar maps -60 dB to empty and 0 dB to full: -30 dB fills half.
    const double share = std::clamp((levelDb_ + 60) / 60, 0.0, 1.0);
    painter.fillRect(QRectF(0, height, width(), kLevelHeight), QColor(220, 220, 220));
    painter.fillRect(QRectF(0, height, width() * share, kLevelHeight),
                     levelDb_ > -1 ? QColor(220, 0, 0) : QColor(40, 170, 40));
}

}  // namespace voxmelo
