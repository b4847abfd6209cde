/*
 * Takes every wheel event and double click on the viewport that reaches it. The wheel zooms with
 * Ctrl and scrolls without; a left double click right of the keyboard asks the view to play from
 * that instant.
 */
#include "noteeditor/view_navigation.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "noteeditor/note_editor_view.h"

namespace voxmelo {

ViewNavigation::ViewNavigation(NoteEditorView& view) : QObject(&view), view_(view) {
    // Installed before any editor's gestures, so heard after them.
    view_.viewport()->installEventFilter(this);
}

bool ViewNavigation::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const auto& wheel = *static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel.angleDelta();
        // Uses the vertical turn, or the horizontal one when there is none; 120 is one notch. One
        // notch with Ctrl multiplies the span by 0.8; without Ctrl it scrolls by a tenth of the
        // view.
        const int notches = delta.y() != 0 ? delta.y() : delta.x();
        if (wheel.modifiers() & Qt::ControlModifier) {
            view_.ZoomAt(std::pow(0.8, notches / 120.0), wheel.position().x());
        } else {
            const TimeAxis& axis = view_.axis();
            view_.ScrollToSeconds(axis.start() - axis.span() * 0.1 * notches / 120.0);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto& click = *static_cast<QMouseEvent*>(event);
        if (view_.HasSong() && click.button() == Qt::LeftButton &&
            click.position().x() >= NoteEditorView::kKeyboardWidth) {
            emit view_.playFromRequested(std::max(0.0, view_.SecondsAt(click.position().x())));
        }
        // Taken even when nothing plays, so a double click never goes on to the view.
        return true;
    }
    return false;
}

}  // namespace voxmelo
