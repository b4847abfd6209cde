#pragma once

#include <QIcon>
#include <QObject>
#include <map>
#include <vector>

#include "res/dialog_layout.h"

class QRadioButton;
class QWidget;

namespace voxmelo {

class DialogUnits;

// The controls of a dialog template, created on a surface widget in template order, found by
// their numbers.
//
// A press of the left button belongs to an enabled push button, option button, edit box,
// combo box or scroll bar anywhere in its rectangle. Everywhere else (texts, frames, group
// boxes, disabled controls) it goes on to the dialog itself.
class DialogControls {
  public:
    DialogControls(QWidget& surface, const DialogTemplate& dialog, const DialogUnits& units,
                   const QIcon& icon);

    // The control with this number, or nullptr. Unnamed statics have no number.
    QWidget* Item(int id) const;

    void Enable(int id, bool enable) const;

    template <typename Control>
    Control* ItemAs(int id) const {
        return qobject_cast<Control*>(Item(id));
    }

    // The option buttons of the group that starts with firstId, in template order: from that
    // button up to the next control that starts a group, other kinds passed over.
    const std::vector<QRadioButton*>& OptionGroup(int firstId) const;

    // Every control, numbered or not, in template order.
    const std::vector<QWidget*>& all() const { return all_; }

  private:
    std::map<int, QWidget*> byId_;
    std::map<int, std::vector<QRadioButton*>> optionGroups_;
    std::vector<QWidget*> all_;
};

// Keeps a control's presses to itself exactly while it is enabled.
class PressOwnership : public QObject {
  public:
    explicit PressOwnership(QObject* parent) : QObject(parent) {}
    void Watch(QWidget& control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void Follow(QWidget& control);
};

}  // namespace voxmelo
