#pragma once

#include <QObject>

class QContextMenuEvent;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;

namespace voxmelo {

class NoteEditorView;

// Keys in a note view and the mouse over its drawing area, handed to the gestures of one editor
// while it has something to edit; what a gesture does not take goes on to the view.
class ViewGestures : public QObject {
    Q_OBJECT
  public:
    ViewGestures(NoteEditorView& view, QObject* parent);

  protected:
    // Whether the editor takes events now.
    virtual bool Active() const = 0;
    // Each returns whether it took the event.
    virtual bool OnKey(QKeyEvent& event) = 0;
    virtual bool OnPress(QMouseEvent& event) = 0;
    virtual bool OnMove(QMouseEvent& event) = 0;
    virtual bool OnRelease(QMouseEvent& event) = 0;
    virtual bool OnDoubleClick(QMouseEvent& event) = 0;
    virtual bool OnContextMenu(QContextMenuEvent&) { return false; }
    virtual bool OnToolTip(QHelpEvent&) { return false; }

    NoteEditorView& view_;
    // Kept apart from view_: while the view is being destroyed its viewport still sends events
    // here, and the view may no longer be asked for it.
    QWidget* viewport_;

  private:
    bool eventFilter(QObject* watched, QEvent* event) final;
};

}  // namespace voxmelo
