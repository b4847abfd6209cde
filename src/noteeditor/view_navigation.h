#pragma once

#include <QObject>

namespace voxmelo {

class NoteEditorView;

// Moving about the note view with the mouse: Ctrl+wheel zooms around the mouse, the wheel
// scrolls, and a double click that no editor took plays from there. Hears the viewport's events
// after every editor's gestures.
class ViewNavigation : public QObject {
  public:
    explicit ViewNavigation(NoteEditorView& view);

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    NoteEditorView& view_;
};

}  // namespace voxmelo
