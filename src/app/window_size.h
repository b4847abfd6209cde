#pragma once

class QSettings;
class QVBoxLayout;
class QWidget;

namespace voxmelo {

// Where the window's parts go: the original dialog keeps its size and place at the top left;
// the note view and the workbench go beside it on a wide screen, below it on a tall one.
void ArrangeParts(QVBoxLayout& layout, QWidget& dialogArea, QWidget& noteView, QWidget& workbench);
// The opening size: the one remembered in `settings` (none: tests), else most of the screen;
// always on the screen. Then shown, centred on the screen's available area.
void ShowSizedAndCentred(QWidget& window, const QSettings* settings);
void RememberSize(const QWidget& window, QSettings* settings);

}  // namespace voxmelo
