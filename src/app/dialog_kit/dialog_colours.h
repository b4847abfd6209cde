#pragma once

#include <QColor>

class QWidget;

namespace voxmelo {

// The background and text colour of every dialog of the program and of its controls.
void SetDialogBkColor(const QColor& background, const QColor& text);
// Gives a dialog the colours: its surface, its texts and its read-only value boxes.
void ApplyDialogColours(QWidget& dialog);

}  // namespace voxmelo
