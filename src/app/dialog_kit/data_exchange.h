#pragma once

#include <string>

namespace voxmelo {

class DialogControls;

// One run of a dialog's data exchange: toward the controls, or (saveAndValidate) from them.
struct DataExchange {
    const DialogControls& controls;
    bool m_bSaveAndValidate;
};

// An integer as decimal text. Text that is not an integer leaves the field as it was.
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, std::string& value);
// An option group: toward the controls the button whose index within the group equals the
// value is selected and the others cleared, so -1 or a value past the group clears them all;
// from the controls the index of the selected button, -1 when none is.
void DDX_Radio(DataExchange& dx, int firstId, int& value);
// A scroll bar's position, which the bar limits to its range.
void DDX_Scroll(DataExchange& dx, int id, int& value);

}  // namespace voxmelo
