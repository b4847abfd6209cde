/*
 * Hands key presses on the view, and mouse, context-menu and tooltip events on its viewport, to a
 * subclass's handlers while it says it is Active. A handler's return value decides whether the
 * event stops here or goes on to the view.
 */
#include "noteeditor/view_gestures.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "noteeditor/note_editor_view.h"

namespace voxmelo {

ViewGestures::ViewGestures(NoteEditorView& view, QObject* parent)
    : QObject(parent), view_(view), viewport_(view.viewport()) {
    // A filter installed later hears the events first.
    view_.installEventFilter(this);
    // Mouse events go to the scroll area's viewport, not to the view, so the viewport needs a
    // filter of its own.
    viewport_->installEventFilter(this);
}

bool ViewGestures::eventFilter(QObject* watched, QEvent* event) {
    if (!Active()) {
        return false;
    }
    if (watched == &view_ && event->type() == QEvent::KeyPress) {
        return OnKey(*static_cast<QKeyEvent*>(event));
    }
    // Keys sent to the viewport and mouse events sent to the view pass through untouched.
    if (watched != viewport_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return OnPress(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return OnMove(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return OnRelease(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
            return OnDoubleClick(*static_cast<QMouseEvent*>(event));
        case QEvent::ContextMenu:
            return OnContextMenu(*static_cast<QContextMenuEvent*>(event));
        case QEvent::ToolTip:
            return OnToolTip(*static_cast<QHelpEvent*>(event));
        default:
            return false;
    }
}

}  // namespace voxmelo
