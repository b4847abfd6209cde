/*
 * Moves values between a dialog's fields and its controls in the direction that m_bSaveAndValidate
 * picks: true reads the controls into the fields, false writes the fields into the controls. Each
 * function finds its control by number through dx.controls, so the number must name a control of
 * the expected kind.
 */
#include "app/dialog_kit/data_exchange.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"

namespace voxmelo {

void DDX_Text(DataExchange& dx, int id, int& value) {
    auto* edit = dx.controls.ItemAs<QLineEdit>(id);
    if (dx.m_bSaveAndValidate) {
        bool ok = false;
        // Surrounding spaces are dropped, so " 42 " reads as 42, while "4x" or an empty box fails
        // and keeps the old value.
        const int read = edit->text().trimmed().toInt(&ok);
        if (ok) {
            value = read;
        }
    } else {
        edit->setText(QString::number(value));
    }
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    auto* edit = dx.controls.ItemAs<QLineEdit>(id);
    if (dx.m_bSaveAndValidate) {
        value = edit->text().toStdString();
    } else {
        edit->setText(QString::fromStdString(value));
    }
}

void DDX_Radio(DataExchange& dx, int firstId, int& value) {
    const auto& buttons = dx.controls.OptionGroup(firstId);
    if (dx.m_bSaveAndValidate) {
        // If no button is checked the result is -1; if several are, the loop leaves the last one's
        // index.
        value = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                value = static_cast<int>(i);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QRadioButton* button = buttons[i];
        const bool selected = value >= 0 && static_cast<std::size_t>(value) == i;
        // Setting the selected button, or clearing one that is already clear, needs nothing more;
        // only a checked button that must be cleared needs the group's exclusivity lifted.
        if (selected || !button->isChecked()) {
            button->setChecked(selected);
            continue;
        }
        // An exclusive group never clears its checked button by itself.
        QButtonGroup* group = button->group();
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    }
}

void DDX_Scroll(DataExchange& dx, int id, int& value) {
    auto* bar = dx.controls.ItemAs<DialogScrollBar>(id);
    if (dx.m_bSaveAndValidate) {
        // With tracking off, value() is the last position the owner set or the thumb was released
        // at, not where a dragged thumb is now.
        value = bar->value();
    } else if (!(bar->isSliderDown() && bar->value() == value)) {
        // While the thumb is dragged, setting the same position again would pull it back.
        bar->setValue(value);
    }
}

}  // namespace voxmelo
