// The keys and the mouse of the note editor, as the view hears them.
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"

namespace voxmelo {

namespace {

// The edge of a box that a press grabs, in pixels; a third of a narrow box.
constexpr double kEdgeGrab = 5.0;

}  // namespace

// Ctrl, Alt or Meta let the key pass on; Shift and the keypad flag are ignored, so keypad arrows
// and Insert/Delete act like the main keys. Each handled key is consumed even when its edit does
// nothing.
bool NoteEditor::OnKey(QKeyEvent& event) {
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier) {
        return false;
    }
    const std::size_t count = model_->notes().size();
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (count == 0) {
                return true;
            }
            const bool right = event.key() == Qt::Key_Right;
            std::size_t active;
            // With nothing selected, a binary search over the notes, ordered by bar, finds the
            // first note in the first bar ending after the view's start; past the last note it
            // falls back to the last one.
            if (selectedEnd_ == selectedFirst_) {
                // From the first note in sight.
                active =
                    std::min(count - 1,
                             std::size_t(std::lower_bound(
                                             model_->notes().begin(), model_->notes().end(),
                                             view_.grid().FirstBarEndingAfter(view_.axis().start()),
                                             [](const Note& n, int bar) { return n.bar < bar; }) -
                                         model_->notes().begin()));
            } else {
                // The moving end is the one away from the anchor, the last selected note when the
                // anchor is the first, else the first; it steps one note and stops at either end.
                active = anchor_ == selectedFirst_ ? selectedEnd_ - 1 : selectedFirst_;
                if (right && active + 1 < count) {
                    ++active;
                } else if (!right && active > 0) {
                    --active;
                }
            }
            // Shift keeps the old anchor and spans to the active note: anchor 2, active 5 selects
            // [2, 6). Without Shift only the active note is selected. Select resets anchor_, so it
            // is set again afterwards.
            const std::size_t anchor = shift && selectedEnd_ != selectedFirst_ ? anchor_ : active;
            Select(std::min(anchor, active), std::max(anchor, active) + 1);
            anchor_ = anchor;
            const Note& note = model_->notes()[active];
            // The axis is moved to show the note's start; ScrollToSeconds at the axis's own start
            // then updates the scroll bar and repaints.
            view_.axis().BringIntoView(view_.grid().StepTime(note.bar, note.step));
            view_.ScrollToSeconds(view_.axis().start());
            sounder_->Sound(note.key);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up is +1 and Down -1, times 12 with Shift.
            MoveSelection((event.key() == Qt::Key_Up ? 1 : -1) * (shift ? 12 : 1));
            return true;
        case Qt::Key_S:
            // mouse_ is the last position seen by OnPress or OnMove, so S and Insert act where the
            // pointer last was over the view.
            SplitAt(mouse_);
            return true;
        case Qt::Key_J:
            JoinSelected();
            return true;
        case Qt::Key_Delete:
            DeleteSelection();
            return true;
        case Qt::Key_Insert:
            InsertAt(mouse_);
            return true;
        default:
            return false;
    }
}

// Uses the note as shown, drag preview included. The grab width is 5 px, or a third of a narrower
// box: a 9 px box has 3 px at each edge and 3 px in the middle for pitch.
NoteEditor::DragKind NoteEditor::ZoneAt(std::size_t note, QPointF point) const {
    const QRectF box = view_.NoteRect(view_.notes()[note]);
    const double grab = std::min(kEdgeGrab, box.width() / 3);
    if (point.x() < box.left() + grab) {
        return DragKind::kLeftEdge;
    }
    if (point.x() > box.right() - grab) {
        return DragKind::kRightEdge;
    }
    return DragKind::kPitch;
}

bool NoteEditor::OnPress(QMouseEvent& event) {
    const QPointF at = event.position();
    // Only left presses inside the rows rectangle are taken; others pass on.
    if (event.button() != Qt::LeftButton || !view_.RowsRect().contains(at.toPoint())) {
        return false;
    }
    view_.setFocus(Qt::MouseFocusReason);
    mouse_ = at;
    const auto hit = view_.geometry().NoteAt(view_.notes(), at);
    // A press on empty rows clears the selection unless Shift is held.
    if (!hit) {
        if (!(event.modifiers() & Qt::ShiftModifier)) {
            Select(0, 0);
        }
        return true;
    }
    // Shift extends from the anchor to the hit note. A plain press on an already selected note
    // keeps the selection, so the whole selection can then be dragged.
    if (event.modifiers() & Qt::ShiftModifier && selectedEnd_ != selectedFirst_) {
        const std::size_t anchor = anchor_;
        Select(std::min(anchor, *hit), std::max(anchor, *hit) + 1);
        anchor_ = anchor;
    } else if (*hit < selectedFirst_ || *hit >= selectedEnd_) {
        Select(*hit, *hit + 1);
    }
    const Note& note = model_->notes()[*hit];
    // The drag starts with no rows moved and the note's current span; the zone under the press
    // chooses pitch or edge.
    drag_ = {ZoneAt(*hit, at), *hit, at, 0, note.step, note.steps};
    sounder_->Sound(note.key);
    return true;
}

bool NoteEditor::OnMove(QMouseEvent& event) {
    mouse_ = event.position();
    // With no drag only the pointer shape changes, to a resize arrow over note edges; false lets
    // others see the move.
    if (drag_.kind == DragKind::kNone) {
        const auto hit = view_.geometry().NoteAt(view_.notes(), mouse_);
        const DragKind zone = hit ? ZoneAt(*hit, mouse_) : DragKind::kNone;
        view_.viewport()->setCursor(zone == DragKind::kLeftEdge || zone == DragKind::kRightEdge
                                        ? Qt::SizeHorCursor
                                        : Qt::ArrowCursor);
        return false;
    }
    const Note& note = model_->notes()[drag_.note];
    if (drag_.kind == DragKind::kPitch) {
        const NoteViewGeometry where = view_.geometry();
        // Rows are counted from the press point, and the note sounds only when the count changes,
        // not on every pixel.
        const int keys = where.KeyAt(mouse_.y()) - where.KeyAt(drag_.from.y());
        if (keys != drag_.keys) {
            drag_.keys = keys;
            sounder_->Sound(std::clamp(note.key + keys, kLowestKey, kHighestKey));
        }
    } else {
        // end is the step just past the note's last step.
        const int end = note.step + note.steps;
        const int boundary =
            view_.grid().NearestStepBoundary(note.bar, view_.SecondsAt(mouse_.x()));
        if (drag_.kind == DragKind::kLeftEdge) {
            // The left edge stays between step 0 and end - 1, so one step always remains: a note
            // at step 4 of 3 steps (end 7) dragged to boundary 9 becomes step 6, 1 step long.
            drag_.firstStep = std::clamp(boundary, 0, end - 1);
            drag_.steps = end - drag_.firstStep;
        } else {
            drag_.firstStep = note.step;
            // The right edge stays between step + 1 and the bar's last boundary: at step 4 with 16
            // steps per bar, boundary 20 gives 12 steps.
            drag_.steps = std::clamp(boundary, note.step + 1, model_->stepsPerBar()) - note.step;
        }
    }
    ShowNotes();
    return true;
}

bool NoteEditor::OnRelease(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || drag_.kind == DragKind::kNone) {
        return false;
    }
    // drag_ is cleared before the edit so the redraw that follows the change shows no leftover
    // preview.
    const Drag drag = drag_;
    drag_ = {};
    const Note& note = model_->notes()[drag.note];
    bool applied = false;
    if (drag.kind == DragKind::kPitch && drag.keys != 0) {
        // A pitch drag on a selected note transposes the whole selection, otherwise just that
        // note.
        const bool inSelection = drag.note >= selectedFirst_ && drag.note < selectedEnd_;
        const std::size_t first = inSelection ? selectedFirst_ : drag.note;
        const std::size_t count = inSelection ? selectedEnd_ - selectedFirst_ : 1;
        applied = Apply(Transpose(*model_, first, count, drag.keys), tr("Drag up or down"));
    } else if (drag.kind != DragKind::kPitch &&
               (drag.firstStep != note.step || drag.steps != note.steps)) {
        applied =
            Apply(SetSpan(*model_, drag.note, drag.firstStep, drag.steps), tr("Drag an edge"));
    }
    // With no edit made (no movement, or the edit function gave none) the preview is removed by
    // redrawing from the model.
    if (!applied) {
        ShowNotes();
    }
    return true;
}

bool NoteEditor::OnDoubleClick(QMouseEvent& event) {
    // Double clicks on a note pass on; on rest steps inside the rows they add a note as Insert
    // does.
    if (event.button() != Qt::LeftButton ||
        view_.geometry().NoteAt(view_.notes(), event.position())) {
        return false;
    }
    const auto step = StepUnder(event.position().x());
    if (!step || !model_->RestAround(step->first, step->second) ||
        !view_.RowsRect().contains(event.position().toPoint())) {
        return false;
    }
    return InsertAt(event.position());
}

}  // namespace voxmelo
