/*
 * Builds a dialog template's controls on a surface widget. For each control, CreateControl makes
 * the Qt widget for its kind, GeometryOf places it in dialog units, and TakesPresses decides
 * whether PressOwnership watches it or mouse events pass straight through it. The constructor
 * records each widget by number and in template order, and gathers runs of option buttons into
 * groups keyed by their first button's number, each backed by an exclusive QButtonGroup.
 * PressOwnership then keeps each watched control's mouse attributes in step with its enabled
 * state.
 */
#include "app/dialog_kit/dialog_controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>

#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/dialog_kit/dialog_units.h"
#include "pageview/wave_frame.h"

namespace voxmelo {

namespace {

// kLeft, and any value not handled above, gives left alignment; all three cases are centred
// vertically.
Qt::Alignment AlignmentOf(TextAlign align) {
    switch (align) {
        case TextAlign::kCentre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case TextAlign::kRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case TextAlign::kLeft:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Every widget is parented to the surface, which therefore owns and deletes it. Edit boxes are
// always read-only, and an icon is drawn at 32 by 32 pixels.
QWidget* CreateControl(QWidget& surface, const ControlTemplate& control, const QIcon& icon) {
    const QString caption = QString::fromUtf8(control.caption);
    switch (control.kind) {
        case ControlKind::kPushButton:
        case ControlKind::kDefaultPushButton: {
            auto* button = new QPushButton(caption, &surface);
            button->setDefault(control.kind == ControlKind::kDefaultPushButton);
            return button;
        }
        case ControlKind::kGreyFrame:
            return new WaveFrame(&surface);
        case ControlKind::kEdit: {
            auto* edit = new QLineEdit(&surface);
            edit->setReadOnly(true);
            edit->setAlignment(AlignmentOf(control.align));
            return edit;
        }
        case ControlKind::kStaticText: {
            auto* label = new QLabel(caption, &surface);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::kGroupBox:
            return new QGroupBox(caption, &surface);
        case ControlKind::kRadioButton: {
            auto* radio = new QRadioButton(caption, &surface);
            radio->setFocusPolicy(Qt::ClickFocus);
            return radio;
        }
        case ControlKind::kHorizontalScrollBar:
            return new DialogScrollBar(&surface);
        case ControlKind::kComboBox:
            return new QComboBox(&surface);
        case ControlKind::kIcon: {
            auto* label = new QLabel(&surface);
            label->setPixmap(icon.pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
    // Reached only for a kind value outside the listed enumerators.
    throw std::logic_error("unknown control kind");
}

// A static text is never cut: where this font's letters are wider than its box was made for,
// the box grows to hold the one line.
QRect GeometryOf(const QWidget& widget, const ControlTemplate& control, const DialogUnits& units) {
    QRect rect = units.Rect(control.x, control.y, control.width, control.height);
    if (control.kind == ControlKind::kStaticText) {
        const QFontMetrics metrics = widget.fontMetrics();
        const QString text = QString::fromUtf8(control.caption);
        // For example, a box of 40 pixels holding text 52 pixels wide becomes 53 pixels wide; the
        // height grows only up to one line.
        rect.setWidth(std::max(rect.width(), metrics.horizontalAdvance(text) + 1));
        rect.setHeight(std::max(rect.height(), metrics.height()));
    }
    return rect;
}

// Texts, grey frames, group boxes and icons are not listed, so they never keep a press.
bool TakesPresses(ControlKind kind) {
    switch (kind) {
        case ControlKind::kPushButton:
        case ControlKind::kDefaultPushButton:
        case ControlKind::kEdit:
        case ControlKind::kRadioButton:
        case ControlKind::kHorizontalScrollBar:
        case ControlKind::kComboBox:
            return true;
        default:
            return false;
    }
}

}  // namespace

DialogControls::DialogControls(QWidget& surface, const DialogTemplate& dialog,
                               const DialogUnits& units, const QIcon& icon) {
    // A single filter, owned by the surface, serves every control that takes presses.
    auto* presses = new PressOwnership(&surface);
    // Points into optionGroups_ while a run of option buttons is open; std::map keeps it valid as
    // later groups are inserted.
    std::vector<QRadioButton*>* group = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = CreateControl(surface, control, icon);
        widget->setGeometry(GeometryOf(*widget, control, units));
        widget->setEnabled(control.enabled);
        widget->setVisible(control.visible);
        // A control paints its own background, so that its repaints never repaint the dialog
        // (whose repaint draws the page view). Group boxes stay clear: they lie over texts.
        widget->setAutoFillBackground(control.kind != ControlKind::kGroupBox);
        // Fills with the palette's Window colour, which ApplyDialogColours sets on the dialog.
        widget->setBackgroundRole(QPalette::Window);
        if (TakesPresses(control.kind)) {
            presses->Watch(*widget);
        } else {
            // Set once and never changed, since these controls are not watched for enabling.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // -1 marks an unnumbered control, which all() alone can reach.
        if (control.id != -1) {
            byId_[control.id] = widget;
        }
        all_.push_back(widget);

        if (control.kind == ControlKind::kRadioButton) {
            // A button that starts a group, or the first button with no open group, opens a new
            // group under its own number.
            if (control.startsGroup || group == nullptr) {
                group = &optionGroups_[control.id];
            }
            group->push_back(static_cast<QRadioButton*>(widget));
        } else if (control.startsGroup) {
            group = nullptr;
        }
    }
    // One exclusive set per group: a click checks its button and clears the others.
    for (auto& [firstId, buttons] : optionGroups_) {
        // A new QButtonGroup is exclusive by default; DDX_Radio relies on that and briefly lifts
        // it to clear every button.
        auto* exclusive = new QButtonGroup(&surface);
        for (QRadioButton* button : buttons) {
            exclusive->addButton(button);
        }
    }
}

QWidget* DialogControls::Item(int id) const {
    const auto found = byId_.find(id);
    // Unknown numbers give nullptr; Enable and ItemAs callers dereference the result, so they need
    // a number that exists.
    return found == byId_.end() ? nullptr : found->second;
}

void DialogControls::Enable(int id, bool enable) const {
    Item(id)->setEnabled(enable);
}

const std::vector<QRadioButton*>& DialogControls::OptionGroup(int firstId) const {
    // at() throws std::out_of_range unless firstId is the first button of a group.
    return optionGroups_.at(firstId);
}

void PressOwnership::Watch(QWidget& control) {
    control.installEventFilter(this);
    Follow(control);
}

bool PressOwnership::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the enabled change go on to the control as usual.
    if (event->type() == QEvent::EnabledChange) {
        Follow(*static_cast<QWidget*>(watched));
    }
    return false;
}

void PressOwnership::Follow(QWidget& control) {
    // Qt's disabled buttons swallow presses; here they pass through to what lies beneath.
    const bool enabled = control.isEnabled();
    // While enabled, presses the control leaves unhandled stop at it; once disabled it turns
    // transparent, so presses reach whatever lies beneath.
    control.setAttribute(Qt::WA_NoMousePropagation, enabled);
    control.setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

}  // namespace voxmelo
