// The proposed bar lines: dashed, so that they never pass for the bars in use, with a handle in
// the bar-number strip where they are dragged; the bars whose first beat is in doubt hatched
// in the strip, under the numbers' handles.
#include <QPainter>
#include <algorithm>

#include "noteeditor/note_editor_view.h"

namespace voxmelo {

const QColor NoteEditorView::kProposedLineColour(0, 118, 138);
const QColor NoteEditorView::kUncertainColour(214, 120, 0);

void NoteEditorView::PaintProposedLines(QPainter& painter) const {
    if (proposed_.empty()) {
        return;
    }
    const double end = axis_.start() + axis_.span();
    const double left = kKeyboardWidth;
    for (const auto& [from, to] : uncertain_) {
        if (to > axis_.start() && from < end) {
            const double x0 = std::max(left, XOf(from));
            painter.fillRect(QRectF(x0, 0, std::max(0.0, XOf(to) - x0), kRulerHeight),
                             QBrush(kUncertainColour, Qt::BDiagPattern));
        }
    }
    auto first = std::lower_bound(proposed_.begin(), proposed_.end(), axis_.start());
    for (auto it = first; it != proposed_.end() && *it <= end; ++it) {
        const double x = XOf(*it);
        if (x < left) {
            continue;
        }
        const bool selected = proposedSelected_ == std::size_t(it - proposed_.begin());
        QPen pen(kProposedLineColour, selected ? 3.0 : 1.0, Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(x, kRulerHeight), QPointF(x, viewport()->height()));
        painter.fillRect(QRectF(x - (selected ? 3 : 2), 0, selected ? 6 : 4, kRulerHeight),
                         kProposedLineColour);
    }
}

}  // namespace voxmelo
