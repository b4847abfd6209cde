/*
 * Holds one background and text colour for the whole program, which SetDialogBkColor replaces and
 * ApplyDialogColours copies into a dialog's palette. A dialog only gets colours set before it is
 * applied; changing them later does not recolour dialogs already done.
 */
#include "app/dialog_kit/dialog_colours.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace voxmelo {

namespace {

QColor g_dialogBackground = QColor(240, 240, 240);
QColor g_dialogText = Qt::black;

}  // namespace

void SetDialogBkColor(const QColor& background, const QColor& text) {
    g_dialogBackground = background;
    g_dialogText = text;
}

void ApplyDialogColours(QWidget& dialog) {
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, g_dialogBackground);
    palette.setColor(QPalette::WindowText, g_dialogText);
    dialog.setPalette(palette);
    // Read-only boxes take the dialog's colours, like its static texts.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        // Editable boxes keep their own Base and Text colours; the template's edit boxes are all
        // created read-only.
        if (edit->isReadOnly()) {
            QPalette editPalette = edit->palette();
            editPalette.setColor(QPalette::Base, g_dialogBackground);
            editPalette.setColor(QPalette::Text, g_dialogText);
            edit->setPalette(editPalette);
        }
    }
}

}  // namespace voxmelo
