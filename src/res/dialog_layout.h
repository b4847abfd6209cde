#pragma once

#include <span>

namespace voxmelo {

// One control of a dialog template. Positions and sizes are in dialog units from the top left
// of the client area.
enum class ControlKind {
    kPushButton,
    kDefaultPushButton,
    kGreyFrame,
    kEdit,
    kStaticText,
    kGroupBox,
    kRadioButton,
    kHorizontalScrollBar,
    kComboBox,
    kIcon,
};

enum class TextAlign { kLeft, kCentre, kRight };

struct ControlTemplate {
    int id;
    const char* name;  // IDC_ name, empty for an unnamed static
    ControlKind kind;
    const char* caption;
    int x, y, width, height;
    bool startsGroup = false;
    bool visible = true;
    bool enabled = true;
    TextAlign align = TextAlign::kLeft;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int width, height;  // client area, dialog units
    int fontPoints;
    std::span<const ControlTemplate> controls;
};

// Template 102, "Zizu zeda varar", in template order.
const DialogTemplate& MainDialogTemplate();
// Template 100, the about box.
const DialogTemplate& AboutBoxTemplate();

}  // namespace voxmelo
