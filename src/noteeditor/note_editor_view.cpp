/*
 * Holds what the note view shows in shown_ and repaints whenever a setter changes it; painting is
 * handed to NoteViewPainter along with the geometry and the time axis. Scrolling and zoom move the
 * axis (axis_), which scrollBar_ mirrors onto the built-in horizontal scroll bar, so Qt never
 * scrolls pixels itself. OpenSong starts SongLayerLoader, whose signals later fill in the song's
 * envelope, the pitch curve's progress, the curve itself or a failure message, each followed by a
 * repaint.
 */
#include "noteeditor/note_editor_view.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "noteeditor/note_view_painter.h"
#include "noteeditor/view_navigation.h"

namespace voxmelo {

NoteEditorView::NoteEditorView(PitchCurveCache cache, QWidget* parent)
    : QAbstractScrollArea(parent),
      loader_(std::move(cache)),
      scrollBar_(*horizontalScrollBar(), axis_, [this] { viewport()->update(); }) {
    setObjectName("noteEditorView");
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // Rows of at least 3 px, a few bars across.
    setMinimumSize(kKeyboardWidth + 160,
                   kRulerHeight + kEnvelopeHeight + 3 * (kHighestKey - kLowestKey + 1));
    new ViewNavigation(*this);
    connect(&loader_, &SongLayerLoader::envelopeReady, this,
            [this](std::shared_ptr<const SongEnvelopeLayer> layer) {
                shown_.envelope = std::move(layer);
                viewport()->update();
            });
    connect(&loader_, &SongLayerLoader::curveProgress, this, [this](double share) {
        shown_.curveShare = share;
        viewport()->update();
    });
    connect(&loader_, &SongLayerLoader::curveReady, this,
            [this](std::shared_ptr<const PitchCurveLayer> layer) {
                shown_.curve = std::move(layer);
                // A finished curve clears the progress share, which ends the progress text.
                shown_.curveShare.reset();
                viewport()->update();
                emit curveLoaded();
            });
    connect(&loader_, &SongLayerLoader::failed, this, [this](const QString& message) {
        shown_.failure = message;
        // A failure clears the progress share as well, so only the failure message is shown.
        shown_.curveShare.reset();
        viewport()->update();
    });
    axis_.SetWidth(viewport()->width() - kKeyboardWidth);
}

NoteEditorView::~NoteEditorView() = default;

void NoteEditorView::OpenSong(const SongSource& song, double seconds) {
    shown_.envelope.reset();
    shown_.curve.reset();
    shown_.failure.clear();
    // The old layers are dropped and the share set to 0, so progress shows from 0 % until the
    // loader reports.
    shown_.curveShare = 0.0;
    shown_.hasSong = true;
    axis_.SetSong(seconds);
    scrollBar_.Show();
    viewport()->update();
    loader_.Load(song);
}

void NoteEditorView::CloseSong() {
    loader_.Stop();
    shown_.hasSong = false;
    shown_.envelope.reset();
    shown_.curve.reset();
    shown_.curveShare.reset();
    shown_.failure.clear();
    shown_.cursor.reset();
    axis_.SetSong(0.0);
    viewport()->update();
}

void NoteEditorView::SetBarLines(std::vector<double> seconds) {
    shown_.barLines = std::move(seconds);
    std::sort(shown_.barLines.begin(), shown_.barLines.end());
    viewport()->update();
}

void NoteEditorView::SetProposedBarLines(std::vector<double> seconds,
                                         std::optional<std::size_t> selected) {
    shown_.proposed = std::move(seconds);
    // A selected index outside the new proposal is dropped to none.
    shown_.proposedSelected =
        selected && *selected < shown_.proposed.size() ? selected : std::nullopt;
    viewport()->update();
}

void NoteEditorView::SetUncertainStretches(std::vector<std::pair<double, double>> stretches) {
    shown_.uncertain = std::move(stretches);
    viewport()->update();
}

void NoteEditorView::SetGrid(BarGrid grid) {
    shown_.grid = std::move(grid);
    // A new grid counts all its bars as written until SetWrittenBars says otherwise.
    shown_.writtenBars = shown_.grid.bars();
    viewport()->update();
}

void NoteEditorView::SetWrittenBars(int bars) {
    shown_.writtenBars = bars;
    viewport()->update();
}

void NoteEditorView::SetNotes(std::vector<ViewNote> notes) {
    shown_.notes = std::move(notes);
    // The selection is cut to the new note count: [3, 8) over 5 notes becomes [3, 5).
    shown_.selectedFirst = std::min(shown_.selectedFirst, shown_.notes.size());
    shown_.selectedEnd = std::min(shown_.selectedEnd, shown_.notes.size());
    viewport()->update();
}

void NoteEditorView::SetSelection(std::size_t first, std::size_t end) {
    shown_.selectedFirst = std::min(first, shown_.notes.size());
    // Like the editor's Select: both ends within the note count, and first <= end.
    shown_.selectedEnd = std::clamp(end, shown_.selectedFirst, shown_.notes.size());
    viewport()->update();
}

void NoteEditorView::SetCursor(std::optional<double> seconds) {
    shown_.cursor = seconds;
    if (shown_.cursor) {
        const double before = axis_.start();
        axis_.BringIntoView(*shown_.cursor);
        // The scroll bar is updated only when following the cursor moved the axis.
        if (axis_.start() != before) {
            scrollBar_.Show();
        }
    }
    viewport()->update();
}

void NoteEditorView::ZoomAt(double factor, double x) {
    // x is a viewport position, while the axis counts from the keyboard's right edge, hence the
    // offset.
    axis_.Zoom(factor, x - kKeyboardWidth);
    scrollBar_.Show();
    viewport()->update();
}

void NoteEditorView::ScrollToSeconds(double start) {
    axis_.ScrollTo(start);
    scrollBar_.Show();
    viewport()->update();
}

void NoteEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const NoteViewGeometry where = geometry();
    NoteViewPainter(painter, shown_, where, axis_).Paint();
}

void NoteEditorView::scrollContentsBy(int, int) {
    // The scroll bar moves the axis (AxisScrollBar); nothing is moved as pixels.
}

void NoteEditorView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The axis width leaves out the keyboard column, as in the constructor.
    axis_.SetWidth(viewport()->width() - kKeyboardWidth);
    scrollBar_.Show();
}

}  // namespace voxmelo
