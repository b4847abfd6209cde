/*
 * Builds the about box from its dialog template. A fixed-size surface, measured in dialog units of
 * the template's font, carries the controls that DialogControls creates from the template. The
 * dialog's OK item accepts the dialog.
 */
#include "app/about_dlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_kit/dialog_colours.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/translation.h"
#include "res/control_ids.h"

namespace voxmelo {

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    const DialogTemplate& dialog = AboutBoxTemplate();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Tr(dialog.caption));
    setFont(DialogFont(dialog.fontPoints));
    // Units are taken from the font set on the line before, so the font must be set first.
    const DialogUnits units(font());

    auto* surface = new QWidget(this);
    surface->setFixedSize(units.X(dialog.width), units.Y(dialog.height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no margins and a fixed-size constraint, the dialog takes exactly the surface's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(surface);

    m_controls = std::make_unique<DialogControls>(*surface, dialog, units, icon);
    // The OK item is looked up by its id among the controls built from the template.
    connect(m_controls->ItemAs<QPushButton>(ids::IDOK), &QPushButton::clicked, this,
            &QDialog::accept);
    ApplyDialogColours(*this);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace voxmelo
