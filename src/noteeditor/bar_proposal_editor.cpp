/*
 * Holds the proposed bar lines as a sorted list of seconds. The lines are edited through Edit
 * commands on a private undo stack, while Propose and Clear start over without history. Every
 * change to the lines goes through Set, which redraws the view and emits changed. Active() is true
 * only while a proposal is pending. The mouse and key handlers take what concerns the proposal and
 * return false for the rest. A drag only redraws a preview, and one MoveLine commits it on
 * release.
 */
#include "noteeditor/bar_proposal_editor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QUndoCommand>

#include "bars/grid_gestures.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/proposed_bar_lines.h"

namespace voxmelo {

// One edit of the proposal: the whole list before and after, and the line it leaves selected.
class BarProposalEditor::Edit final : public QUndoCommand {
  public:
    // The selection before is read from the editor here, before the stack pushes the command and
    // runs redo.
    Edit(BarProposalEditor& editor, std::vector<double> before, std::vector<double> after,
         std::optional<std::size_t> selectedAfter, const QString& text)
        : QUndoCommand(text),
          editor_(editor),
          before_(std::move(before)),
          after_(std::move(after)),
          selectedBefore_(editor.selected_),
          selectedAfter_(selectedAfter) {}

    // Both directions go through Set, so undo and redo each redraw and emit changed.
    void redo() override { editor_.Set(after_, selectedAfter_); }
    void undo() override { editor_.Set(before_, selectedBefore_); }

  private:
    BarProposalEditor& editor_;
    std::vector<double> before_;
    std::vector<double> after_;
    std::optional<std::size_t> selectedBefore_;
    std::optional<std::size_t> selectedAfter_;
};

// Made after the note editor, so this one hears the events first and takes only those on the
// proposal.
BarProposalEditor::BarProposalEditor(NoteEditorView& view, QObject* parent)
    : ViewGestures(view, parent) {}

BarProposalEditor::~BarProposalEditor() = default;

void BarProposalEditor::Propose(std::vector<double> starts, double songSeconds) {
    // Stored even for a repeated proposal, because the later edits clip lines to it.
    songSeconds_ = songSeconds;
    if (pending_) {
        // The lines in place may hold the singer's corrections: undo brings them back.
        dragged_.reset();
        Replace(std::move(starts), tr("Propose the bars again"));
        return;
    }
    // A fresh proposal starts with an empty history, so undo cannot reach back into an earlier
    // proposal's edits.
    undo_.clear();
    pending_ = true;
    dragged_.reset();
    Set(std::move(starts), std::nullopt);
}

void BarProposalEditor::Clear() {
    undo_.clear();
    pending_ = false;
    dragged_.reset();
    Set({}, std::nullopt);
}

void BarProposalEditor::Select(std::optional<std::size_t> line) {
    // Only the drawing changes: a selection is not an edit and emits no changed.
    selected_ = line && *line < starts_.size() ? line : std::nullopt;
    Show(starts_);
}

void BarProposalEditor::Set(std::vector<double> lines, std::optional<std::size_t> selected) {
    starts_ = std::move(lines);
    selected_ = selected && *selected < starts_.size() ? selected : std::nullopt;
    Show(starts_);
    emit changed();
}

void BarProposalEditor::Show(const std::vector<double>& lines) {
    view_.SetProposedBarLines(lines, selected_);
}

void BarProposalEditor::Replace(std::vector<double> lines, const QString& text) {
    std::optional<std::size_t> selected;
    if (lines.size() >= starts_.size()) {
        // A moved or added line stays selected: the first that differs.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i >= starts_.size() || lines[i] != starts_[i]) {
                selected = i;
                break;
            }
        }
    }
    // QUndoStack::push runs redo at once, so the new lines are in place when this returns.
    undo_.push(new Edit(*this, starts_, std::move(lines), selected, text));
}

bool BarProposalEditor::MoveLine(std::size_t line, double seconds) {
    if (!pending_ || line >= starts_.size()) {
        return false;
    }
    // A move that leaves the list as it was pushes nothing, which keeps empty steps off the stack.
    std::vector<double> moved = MovedLine(starts_, line, seconds, songSeconds_);
    if (moved == starts_) {
        return false;
    }
    Replace(std::move(moved), tr("Move a bar line"));
    return true;
}

bool BarProposalEditor::DeleteLine(std::size_t line) {
    if (!pending_ || line >= starts_.size()) {
        return false;
    }
    Replace(WithoutLine(starts_, line), tr("Delete a bar line"));
    return true;
}

bool BarProposalEditor::AddLine(double seconds) {
    if (!pending_) {
        return false;
    }
    std::optional<std::vector<double>> added = WithLine(starts_, seconds, songSeconds_);
    // WithLine may decline the position; then nothing is pushed.
    if (!added) {
        return false;
    }
    Replace(std::move(*added), tr("Add a bar line"));
    return true;
}

bool BarProposalEditor::ShiftBeats(int beats, int beatsPerBar) {
    // Needs at least two lines. Lines shifted before 0 or past the song's end are dropped below.
    if (!pending_ || starts_.size() < 2 || beats == 0) {
        return false;
    }
    std::vector<double> shifted = bars::ShiftBars(starts_, beatsPerBar, beats);
    std::erase_if(shifted, [this](double at) { return at < 0.0 || at > songSeconds_; });
    return ReplaceLines(std::move(shifted), beats < 0 ? tr("Shift the bars a beat earlier")
                                                      : tr("Shift the bars a beat later"));
}

bool BarProposalEditor::DoubleBarLength() {
    if (!pending_ || starts_.size() < 3) {
        return false;
    }
    return ReplaceLines(bars::DoubleBars(starts_), tr("Double the bar length"));
}

bool BarProposalEditor::HalveBarLength() {
    if (!pending_ || starts_.size() < 2) {
        return false;
    }
    std::vector<double> halved = bars::HalveBars(starts_);
    // Only the end is clipped here, unlike ShiftBeats, which also drops lines before 0.
    std::erase_if(halved, [this](double at) { return at > songSeconds_; });
    return ReplaceLines(std::move(halved), tr("Halve the bar length"));
}

bool BarProposalEditor::ReplaceLines(std::vector<double> lines, const QString& text) {
    if (!pending_ || lines == starts_) {
        return false;
    }
    // A drag under way ends, since its index belongs to the old list.
    dragged_.reset();
    Replace(std::move(lines), text);
    return true;
}

std::optional<std::size_t> BarProposalEditor::LineNear(double x) const {
    // The grab distance is turned into seconds at the current zoom, so it stays 6 pixels wide
    // however far the view is zoomed.
    return NearestLine(starts_, view_.SecondsAt(x), kGrabPixels * view_.axis().SecondsPerPixel());
}

bool BarProposalEditor::InStrip(const QMouseEvent& event) const {
    const QPointF at = event.position();
    // The strip is the ruler band above the notes, to the right of the keyboard.
    return at.y() < NoteEditorView::kRulerHeight && at.x() >= NoteEditorView::kKeyboardWidth;
}

bool BarProposalEditor::OnDoubleClick(QMouseEvent& event) {
    // A double click on a handle is two presses on it, not "play from here".
    return InStrip(event) && LineNear(event.position().x()).has_value();
}

bool BarProposalEditor::OnKey(QKeyEvent& event) {
    // The keypad flag is masked out so that the keypad's Enter and Delete count as plain keys. Any
    // other modifier leaves the key to others.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    switch (event.key()) {
        case Qt::Key_Delete:
            // With nothing selected, or a line that cannot be deleted, Delete is not taken and
            // passes on.
            return selected_ && DeleteLine(*selected_);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit acceptRequested();
            return true;
        default:
            return false;
    }
}

bool BarProposalEditor::OnPress(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    const std::optional<std::size_t> line =
        InStrip(event) ? LineNear(event.position().x()) : std::nullopt;
    if (!line) {
        // The press belongs to the notes; a selected line lets go.
        if (selected_) {
            Select(std::nullopt);
        }
        return false;
    }
    // Focus goes to the view so that Delete and Enter reach it next.
    view_.setFocus(Qt::MouseFocusReason);
    Select(line);
    dragged_ = line;
    pressX_ = event.position().x();
    return true;
}

bool BarProposalEditor::OnMove(QMouseEvent& event) {
    if (dragged_) {
        // Only a preview: starts_ and the undo stack stay as they were until release.
        Show(MovedLine(starts_, *dragged_, DraggedTo(event.position().x()), songSeconds_));
        return true;
    }
    // The handles show that they move.
    const bool overHandle = InStrip(event) && LineNear(event.position().x()).has_value();
    // The cursor is touched only when the state flips, not on every move.
    if (overHandle != sizingCursor_) {
        sizingCursor_ = overHandle;
        if (overHandle) {
            viewport_->setCursor(Qt::SizeHorCursor);
        } else {
            viewport_->unsetCursor();
        }
    }
    return false;
}

bool BarProposalEditor::OnRelease(QMouseEvent& event) {
    if (!dragged_ || event.button() != Qt::LeftButton) {
        return false;
    }
    const std::size_t line = *dragged_;
    const double x = event.position().x();
    dragged_.reset();
    // A click without a move only selects.
    if (x == pressX_ || !MoveLine(line, DraggedTo(x))) {
        Show(starts_);
    }
    return true;
}

double BarProposalEditor::DraggedTo(double x) const {
    // Keeps the offset between the press and the line, so a grab a few pixels off does not make
    // the line jump. A line at 10 s, pressed at 10.05 s, with the mouse now at 11.05 s, goes to 11
    // s.
    return starts_[*dragged_] + (view_.SecondsAt(x) - view_.SecondsAt(pressX_));
}

bool BarProposalEditor::OnContextMenu(QContextMenuEvent& event) {
    const double x = event.pos().x();
    // Unlike presses, the menu is offered anywhere to the right of the keyboard, not just in the
    // strip.
    if (x < NoteEditorView::kKeyboardWidth) {
        return false;
    }
    const std::optional<std::size_t> line = LineNear(x);
    if (line) {
        Select(line);
    }
    emit menuRequested(event.globalPos(), view_.SecondsAt(x), line ? int(*line) : -1);
    return true;
}

bool BarProposalEditor::OnToolTip(QHelpEvent& event) {
    if (event.pos().y() >= NoteEditorView::kRulerHeight ||
        event.pos().x() < NoteEditorView::kKeyboardWidth) {
        return false;
    }
    const double seconds = view_.SecondsAt(event.pos().x());
    // Both ends count as inside the stretch.
    for (const auto& [from, to] : view_.uncertainStretches()) {
        if (from <= seconds && seconds <= to) {
            QToolTip::showText(event.globalPos(),
                               tr("The singing leaves in doubt which beat is the first of these "
                                  "bars: if they sound off, shift them a beat (Alt+Left or "
                                  "Alt+Right)."),
                               viewport_);
            return true;
        }
    }
    return false;
}

}  // namespace voxmelo
