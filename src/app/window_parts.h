#pragma once

class QWidget;

namespace voxmelo {

class CounterLabels;
class DialogControls;
class NoteEditorView;
class PageView;
class ValueBoxes;
class WorkbenchPanel;

// The window's widgets as the commands show things in them: the original dialog's controls and
// value boxes, the page view, the note view, the parts below and the counters' times.
struct WindowParts {
    QWidget& window;
    DialogControls& controls;
    ValueBoxes& values;
    PageView& pageView;
    NoteEditorView& noteView;
    WorkbenchPanel& workbench;
    CounterLabels& counters;
};

}  // namespace voxmelo
