#pragma once

#include <QAbstractScrollArea>
#include <QRectF>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "noteeditor/bar_grid.h"
#include "noteeditor/song_layer_loader.h"
#include "noteeditor/time_axis.h"

namespace voxmelo {

// A note as the view draws it: its bar and first step (from 0), the steps it sounds, its MIDI
// key, and the steps of rest its length is written with (drawn as an outline).
struct ViewNote {
    int bar = 0;
    int step = 0;
    int steps = 1;
    int key = 60;
    int restSteps = 0;
};

// The note view: time across, one row per semitone from C2 to C6 with a keyboard strip at the
// left, the bar numbers above and the song's loudness beneath. Over the rows lie the bar and
// step grid, the bar lines of the taps, the notes as boxes and the sung pitch curve; the
// playback cursor crosses everything. Ctrl+wheel zooms (the whole song to 2 s), the wheel and
// the scroll bar scroll; a double click that nothing else takes plays from there. The song's
// envelope and pitch curve load in the background and fill in when ready. Painting reads only
// what is in sight, through the levels of detail of the song's layers.
class NoteEditorView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int kLowestKey = 36;   // C2
    static constexpr int kHighestKey = 84;  // C6
    static constexpr int kKeyboardWidth = 40;
    static constexpr int kRulerHeight = 18;
    static constexpr int kEnvelopeHeight = 40;

    static const QColor kNoteColour;
    static const QColor kSelectedNoteColour;
    static const QColor kCurveColour;
    static const QColor kCursorColour;
    static const QColor kTapLineColour;
    static const QColor kProposedLineColour;
    // The hatching and label of a bar the note text cannot hold.
    static const QColor kUnwrittenColour;
    // The hatching over proposed bars whose first beat the singing leaves in doubt.
    static const QColor kUncertainColour;

    explicit NoteEditorView(PitchCurveCache cache, QWidget* parent = nullptr);
    ~NoteEditorView() override;

    // Where the pitch curves are cached, from the next OpenSong on.
    void SetCache(PitchCurveCache cache) { loader_.SetCache(std::move(cache)); }
    // Shows the song, `seconds` long, at once and starts reading its layers.
    void OpenSong(const SongSource& song, double seconds);
    // Shows nothing.
    void CloseSong();
    bool HasSong() const { return hasSong_; }

    // The bar lines of count.bin, in seconds.
    void SetBarLines(std::vector<double> seconds);
    const std::vector<double>& barLines() const { return barLines_; }
    // The bar lines proposed for the whole song, in seconds, drawn dashed until the singer
    // accepts them; `selected` drawn bold.
    void SetProposedBarLines(std::vector<double> seconds, std::optional<std::size_t> selected);
    const std::vector<double>& proposedBarLines() const { return proposed_; }
    std::optional<std::size_t> selectedProposedLine() const { return proposedSelected_; }
    // Stretches of the proposal (seconds, from a bar start to a later one's) where a grid a beat
    // off fits the singing as well, hatched in the bar-number strip.
    void SetUncertainStretches(std::vector<std::pair<double, double>> stretches);
    const std::vector<std::pair<double, double>>& uncertainStretches() const { return uncertain_; }
    void SetGrid(BarGrid grid);
    // The bars of the grid that the note text holds; those after them are drawn as not written.
    void SetWrittenBars(int bars);
    int WrittenBars() const { return writtenBars_; }
    const BarGrid& grid() const { return grid_; }
    // Notes in time order.
    void SetNotes(std::vector<ViewNote> notes);
    const std::vector<ViewNote>& notes() const { return notes_; }
    // Notes [first, end) are drawn selected.
    void SetSelection(std::size_t first, std::size_t end);
    void SetCursor(std::optional<double> seconds);
    const std::optional<double>& cursor() const { return cursor_; }
    // Whether the view scrolls to keep the cursor in sight.
    void SetFollowCursor(bool follow) { followCursor_ = follow; }

    TimeAxis& axis() { return axis_; }
    const TimeAxis& axis() const { return axis_; }
    // Zooms by factor around the viewport's x, and scrolls to start; both repaint.
    void ZoomAt(double factor, double x);
    void ScrollToSeconds(double start);

    bool EnvelopeLoaded() const { return envelope_ != nullptr; }
    bool CurveLoaded() const { return curve_ != nullptr; }

    // Where things are, in the viewport's pixels.
    QRect RowsRect() const;
    QRect EnvelopeRect() const;
    double XOf(double seconds) const;
    double SecondsAt(double x) const;
    // The centre of the row of a (fractional) key, and the key whose row holds y.
    double YOfKey(double key) const;
    int KeyAt(double y) const;
    QRectF NoteRect(const ViewNote& note) const;
    // The note whose box holds the point, if any.
    std::optional<std::size_t> NoteAt(QPointF point) const;

  signals:
    void playFromRequested(double seconds);
    void curveLoaded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void UpdateScrollBar();
    void OnScrollBar(int value);
    double RowHeight() const;
    // Notes [first, end) that may be in sight.
    std::pair<std::size_t, std::size_t> NotesInSight() const;

    void PaintRows(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    void PaintTapLines(QPainter& painter) const;
    void PaintProposedLines(QPainter& painter) const;
    void PaintUnwrittenBars(QPainter& painter) const;
    void PaintNotes(QPainter& painter) const;
    void PaintCurve(QPainter& painter) const;
    void PaintEnvelope(QPainter& painter) const;
    void PaintKeyboard(QPainter& painter) const;
    void PaintCursor(QPainter& painter) const;
    void PaintStatus(QPainter& painter) const;

    SongLayerLoader loader_;
    TimeAxis axis_;
    bool hasSong_ = false;
    bool settingScrollBar_ = false;
    std::shared_ptr<const SongEnvelopeLayer> envelope_;
    std::shared_ptr<const PitchCurveLayer> curve_;
    std::optional<double> curveShare_;
    QString failure_;
    BarGrid grid_;
    std::vector<double> barLines_;
    std::vector<double> proposed_;
    std::optional<std::size_t> proposedSelected_;
    std::vector<std::pair<double, double>> uncertain_;
    std::vector<ViewNote> notes_;
    std::size_t selectedFirst_ = 0;
    std::size_t selectedEnd_ = 0;
    std::optional<double> cursor_;
    bool followCursor_ = true;
    int writtenBars_ = 0;
};

}  // namespace voxmelo
