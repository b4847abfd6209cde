#pragma once

#include <QAbstractScrollArea>
#include <QRectF>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "noteeditor/axis_scroll_bar.h"
#include "noteeditor/bar_grid.h"
#include "noteeditor/note_view_content.h"
#include "noteeditor/note_view_geometry.h"
#include "noteeditor/song_layer_loader.h"
#include "noteeditor/time_axis.h"

namespace voxmelo {

// The note view: time across, one row per semitone from C2 to C6 with a keyboard strip at the
// left, the bar numbers above and the song's loudness beneath. Over the rows lie the bar and
// step grid, the bar lines of the taps, the notes as boxes and the sung pitch curve; the
// playback cursor crosses everything. Ctrl+wheel zooms (the whole song to 2 s), the wheel and
// the scroll bar scroll; a double click that nothing else takes plays from there
// (ViewNavigation). The song's envelope and pitch curve load in the background and fill in when
// ready. Painting (NoteViewPainter) reads only what is in sight, through the levels of detail of
// the song's layers; NoteViewGeometry says where things lie.
class NoteEditorView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int kLowestKey = NoteViewGeometry::kLowestKey;
    static constexpr int kHighestKey = NoteViewGeometry::kHighestKey;
    static constexpr int kKeyboardWidth = NoteViewGeometry::kKeyboardWidth;
    static constexpr int kRulerHeight = NoteViewGeometry::kRulerHeight;
    static constexpr int kEnvelopeHeight = NoteViewGeometry::kEnvelopeHeight;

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

    // Shows the song, `seconds` long, at once and starts reading its layers.
    void OpenSong(const SongSource& song, double seconds);
    // Shows nothing.
    void CloseSong();
    bool HasSong() const { return shown_.hasSong; }

    // The bar lines of count.bin, in seconds.
    void SetBarLines(std::vector<double> seconds);
    const std::vector<double>& barLines() const { return shown_.barLines; }
    // The bar lines proposed for the whole song, in seconds, drawn dashed until the singer
    // accepts them; `selected` drawn bold.
    void SetProposedBarLines(std::vector<double> seconds, std::optional<std::size_t> selected);
    const std::vector<double>& proposedBarLines() const { return shown_.proposed; }
    std::optional<std::size_t> selectedProposedLine() const { return shown_.proposedSelected; }
    // Stretches of the proposal (seconds, from a bar start to a later one's) where a grid a beat
    // off fits the singing as well, hatched in the bar-number strip.
    void SetUncertainStretches(std::vector<std::pair<double, double>> stretches);
    const std::vector<std::pair<double, double>>& uncertainStretches() const {
        return shown_.uncertain;
    }
    void SetGrid(BarGrid grid);
    // The bars of the grid that the note text holds; those after them are drawn as not written.
    void SetWrittenBars(int bars);
    int WrittenBars() const { return shown_.writtenBars; }
    const BarGrid& grid() const { return shown_.grid; }
    // Notes in time order.
    void SetNotes(std::vector<ViewNote> notes);
    const std::vector<ViewNote>& notes() const { return shown_.notes; }
    // Notes [first, end) are drawn selected.
    void SetSelection(std::size_t first, std::size_t end);
    void SetCursor(std::optional<double> seconds);
    // The view scrolls to keep the cursor in sight.
    const std::optional<double>& cursor() const { return shown_.cursor; }

    TimeAxis& axis() { return axis_; }
    const TimeAxis& axis() const { return axis_; }
    // Zooms by factor around the viewport's x, and scrolls to start; both repaint.
    void ZoomAt(double factor, double x);
    void ScrollToSeconds(double start);

    bool EnvelopeLoaded() const { return shown_.envelope != nullptr; }
    bool CurveLoaded() const { return shown_.curve != nullptr; }

    // Where things are, in the viewport's pixels, as the view stands now.
    NoteViewGeometry geometry() const {
        return NoteViewGeometry(viewport()->size(), axis_, shown_.grid);
    }
    QRect RowsRect() const { return geometry().RowsRect(); }
    QRect EnvelopeRect() const { return geometry().EnvelopeRect(); }
    double XOf(double seconds) const { return geometry().XOf(seconds); }
    double SecondsAt(double x) const { return geometry().SecondsAt(x); }
    double YOfKey(double key) const { return geometry().YOfKey(key); }
    QRectF NoteRect(const ViewNote& note) const { return geometry().NoteRect(note); }

  signals:
    void playFromRequested(double seconds);
    void curveLoaded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    SongLayerLoader loader_;
    TimeAxis axis_;
    AxisScrollBar scrollBar_;
    NoteViewContent shown_;
};

}  // namespace voxmelo
