#include "noteeditor/note_editor_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace voxmelo {

namespace {

int Milliseconds(double seconds) {
    return int(std::lround(seconds * 1000.0));
}

}  // namespace

NoteEditorView::NoteEditorView(PitchCurveCache cache, QWidget* parent)
    : QAbstractScrollArea(parent), loader_(std::move(cache)) {
    setObjectName("noteEditorView");
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // Rows of at least 3 px, a few bars across.
    setMinimumSize(kKeyboardWidth + 160,
                   kRulerHeight + kEnvelopeHeight + 3 * (kHighestKey - kLowestKey + 1));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &NoteEditorView::OnScrollBar);
    connect(&loader_, &SongLayerLoader::envelopeReady, this,
            [this](std::shared_ptr<const SongEnvelopeLayer> layer) {
                envelope_ = std::move(layer);
                viewport()->update();
            });
    connect(&loader_, &SongLayerLoader::curveProgress, this, [this](double share) {
        curveShare_ = share;
        viewport()->update();
    });
    connect(&loader_, &SongLayerLoader::curveReady, this,
            [this](std::shared_ptr<const PitchCurveLayer> layer) {
                curve_ = std::move(layer);
                curveShare_.reset();
                viewport()->update();
                emit curveLoaded();
            });
    connect(&loader_, &SongLayerLoader::failed, this, [this](const QString& message) {
        failure_ = message;
        curveShare_.reset();
        viewport()->update();
    });
    axis_.SetWidth(viewport()->width() - kKeyboardWidth);
}

NoteEditorView::~NoteEditorView() = default;

void NoteEditorView::OpenSong(const SongSource& song, double seconds) {
    envelope_.reset();
    curve_.reset();
    failure_.clear();
    curveShare_ = 0.0;
    hasSong_ = true;
    axis_.SetSong(seconds);
    UpdateScrollBar();
    viewport()->update();
    loader_.Load(song);
}

void NoteEditorView::CloseSong() {
    loader_.Stop();
    hasSong_ = false;
    envelope_.reset();
    curve_.reset();
    curveShare_.reset();
    failure_.clear();
    cursor_.reset();
    axis_.SetSong(0.0);
    viewport()->update();
}

void NoteEditorView::SetBarLines(std::vector<double> seconds) {
    barLines_ = std::move(seconds);
    std::sort(barLines_.begin(), barLines_.end());
    viewport()->update();
}

void NoteEditorView::SetProposedBarLines(std::vector<double> seconds,
                                         std::optional<std::size_t> selected) {
    proposed_ = std::move(seconds);
    proposedSelected_ = selected && *selected < proposed_.size() ? selected : std::nullopt;
    viewport()->update();
}

void NoteEditorView::SetUncertainStretches(std::vector<std::pair<double, double>> stretches) {
    uncertain_ = std::move(stretches);
    viewport()->update();
}

void NoteEditorView::SetGrid(BarGrid grid) {
    grid_ = std::move(grid);
    writtenBars_ = grid_.bars();
    viewport()->update();
}

void NoteEditorView::SetWrittenBars(int bars) {
    writtenBars_ = bars;
    viewport()->update();
}

void NoteEditorView::SetNotes(std::vector<ViewNote> notes) {
    notes_ = std::move(notes);
    selectedFirst_ = std::min(selectedFirst_, notes_.size());
    selectedEnd_ = std::min(selectedEnd_, notes_.size());
    viewport()->update();
}

void NoteEditorView::SetSelection(std::size_t first, std::size_t end) {
    selectedFirst_ = std::min(first, notes_.size());
    selectedEnd_ = std::clamp(end, selectedFirst_, notes_.size());
    viewport()->update();
}

void NoteEditorView::SetCursor(std::optional<double> seconds) {
    cursor_ = seconds;
    if (cursor_ && followCursor_) {
        const double before = axis_.start();
        axis_.BringIntoView(*cursor_);
        if (axis_.start() != before) {
            UpdateScrollBar();
        }
    }
    viewport()->update();
}

void NoteEditorView::ZoomAt(double factor, double x) {
    axis_.Zoom(factor, x - kKeyboardWidth);
    UpdateScrollBar();
    viewport()->update();
}

void NoteEditorView::ScrollToSeconds(double start) {
    axis_.ScrollTo(start);
    UpdateScrollBar();
    viewport()->update();
}

void NoteEditorView::UpdateScrollBar() {
    settingScrollBar_ = true;
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, Milliseconds(std::max(0.0, axis_.songSeconds() - axis_.span())));
    bar->setPageStep(std::max(1, Milliseconds(axis_.span())));
    bar->setSingleStep(std::max(1, Milliseconds(axis_.span() / 10)));
    bar->setValue(Milliseconds(axis_.start()));
    settingScrollBar_ = false;
}

void NoteEditorView::OnScrollBar(int value) {
    if (!settingScrollBar_) {
        axis_.ScrollTo(value / 1000.0);
        viewport()->update();
    }
}

void NoteEditorView::scrollContentsBy(int, int) {
    // The scroll bar's value is read in OnScrollBar; nothing is moved as pixels.
}

void NoteEditorView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    axis_.SetWidth(viewport()->width() - kKeyboardWidth);
    UpdateScrollBar();
}

void NoteEditorView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomAt(std::pow(0.8, notches / 120.0), event->position().x());
    } else {
        ScrollToSeconds(axis_.start() - axis_.span() * 0.1 * notches / 120.0);
    }
    event->accept();
}

void NoteEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (hasSong_ && event->button() == Qt::LeftButton && event->position().x() >= kKeyboardWidth) {
        emit playFromRequested(std::max(0.0, SecondsAt(event->position().x())));
    }
}

QRect NoteEditorView::RowsRect() const {
    const QRect all = viewport()->rect();
    return QRect(kKeyboardWidth, kRulerHeight, std::max(1, all.width() - kKeyboardWidth),
                 std::max(1, all.height() - kRulerHeight - kEnvelopeHeight));
}

QRect NoteEditorView::EnvelopeRect() const {
    const QRect rows = RowsRect();
    return QRect(rows.left(), rows.bottom() + 1, rows.width(), kEnvelopeHeight);
}

double NoteEditorView::XOf(double seconds) const {
    return kKeyboardWidth + axis_.XOf(seconds);
}

double NoteEditorView::SecondsAt(double x) const {
    return axis_.SecondsAt(x - kKeyboardWidth);
}

double NoteEditorView::RowHeight() const {
    return double(RowsRect().height()) / (kHighestKey - kLowestKey + 1);
}

double NoteEditorView::YOfKey(double key) const {
    const QRect rows = RowsRect();
    return rows.top() + rows.height() - (key - kLowestKey + 0.5) * RowHeight();
}

int NoteEditorView::KeyAt(double y) const {
    const QRect rows = RowsRect();
    const int key = kLowestKey + int(std::floor((rows.top() + rows.height() - y) / RowHeight()));
    return std::clamp(key, kLowestKey, kHighestKey);
}

QRectF NoteEditorView::NoteRect(const ViewNote& note) const {
    const double left = XOf(grid_.StepTime(note.bar, note.step));
    const double right = XOf(grid_.StepTime(note.bar, note.step + note.steps));
    const double top = YOfKey(note.key + 0.5);
    return QRectF(left, top, std::max(1.0, right - left), RowHeight());
}

std::pair<std::size_t, std::size_t> NoteEditorView::NotesInSight() const {
    if (grid_.bars() == 0) {
        return {0, 0};
    }
    const int firstBar = grid_.FirstBarEndingAfter(axis_.start());
    const double end = axis_.start() + axis_.span();
    const auto byBar = [](const ViewNote& note, int bar) { return note.bar < bar; };
    const auto first = std::lower_bound(notes_.begin(), notes_.end(), firstBar, byBar);
    auto last = first;
    while (last != notes_.end() && grid_.BarStart(last->bar) < end) {
        ++last;
    }
    return {std::size_t(first - notes_.begin()), std::size_t(last - notes_.begin())};
}

std::optional<std::size_t> NoteEditorView::NoteAt(QPointF point) const {
    const auto [first, end] = NotesInSight();
    for (std::size_t i = first; i < end; ++i) {
        if (NoteRect(notes_[i]).contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace voxmelo
