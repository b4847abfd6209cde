#pragma once

#include <QPoint>
#include <QUndoStack>
#include <cstddef>
#include <optional>
#include <vector>

#include "noteeditor/view_gestures.h"

class QContextMenuEvent;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;

namespace voxmelo {

class NoteEditorView;

// The bar lines proposed for the whole song, shown dashed in the note view until the singer
// accepts or discards them, and edited there: a press on a line's handle in the bar-number
// strip selects it and dragging moves it; Delete removes the selected line; the right button
// asks for a menu (whoever shows it offers deleting the line near or adding one); Enter in the
// view accepts the proposal; the hatching over doubtful bars explains itself as a tooltip.
// Every edit is on the
// proposal's own undo stack, which starts afresh with each proposal.
class BarProposalEditor : public ViewGestures {
    Q_OBJECT
  public:
    // How near a press must come to a line to take it, in pixels.
    static constexpr double kGrabPixels = 6.0;

    explicit BarProposalEditor(NoteEditorView& view, QObject* parent = nullptr);
    ~BarProposalEditor() override;

    // Shows `starts` (seconds, in order) as the proposal, for a song `songSeconds` long; over a
    // pending proposal, as an edit that undo takes back.
    void Propose(std::vector<double> starts, double songSeconds);
    // Shows no proposal.
    void Clear();
    bool Pending() const { return pending_; }
    const std::vector<double>& starts() const { return starts_; }
    std::optional<std::size_t> selected() const { return selected_; }
    void Select(std::optional<std::size_t> line);
    QUndoStack& undoStack() { return undo_; }

    // The edits the mouse and keys make; each returns whether the proposal changed.
    bool MoveLine(std::size_t line, double seconds);
    bool DeleteLine(std::size_t line);
    bool AddLine(double seconds);
    // Whole-grid edits, each one undoable edit: every line `beats` beats later (earlier when
    // negative), in bars of beatsPerBar beats; bars twice as long; bars half as long. Lines
    // that would leave the song are dropped.
    bool ShiftBeats(int beats, int beatsPerBar);
    bool DoubleBarLength();
    bool HalveBarLength();
    // Puts `lines` (in order) in place as one undoable edit named `text`.
    bool ReplaceLines(std::vector<double> lines, const QString& text);

  signals:
    // The proposal came, changed or went.
    void changed();
    void acceptRequested();
    // The right button at globalPos, `seconds` into the song, on the line `line` (selected
    // now) or on none (-1).
    void menuRequested(QPoint globalPos, double seconds, int line);

  private:
    class Edit;

    // Puts `lines` in place as one undoable edit.
    void Replace(std::vector<double> lines, const QString& text);
    void Set(std::vector<double> lines, std::optional<std::size_t> selected);
    void Show(const std::vector<double>& lines);
    std::optional<std::size_t> LineNear(double x) const;
    // Where the dragged line is with the mouse at x: moved as far as the mouse moved.
    double DraggedTo(double x) const;
    bool InStrip(const QMouseEvent& event) const;

    bool Active() const override { return pending_; }
    bool OnKey(QKeyEvent& event) override;
    bool OnPress(QMouseEvent& event) override;
    bool OnMove(QMouseEvent& event) override;
    bool OnRelease(QMouseEvent& event) override;
    bool OnDoubleClick(QMouseEvent& event) override;
    bool OnContextMenu(QContextMenuEvent& event) override;
    // Over a doubtful stretch in the bar-number strip: what the hatching means.
    bool OnToolTip(QHelpEvent& event) override;

    QUndoStack undo_;
    std::vector<double> starts_;
    double songSeconds_ = 0.0;
    bool pending_ = false;
    std::optional<std::size_t> selected_;
    // The line being dragged and where the press took it.
    std::optional<std::size_t> dragged_;
    double pressX_ = 0.0;
    bool sizingCursor_ = false;
};

}  // namespace voxmelo
