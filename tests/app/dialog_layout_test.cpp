/*
 * Checks the static dialog templates against fixed expectations: the main dialog's id, caption,
 * size and font, unique control ids and the visible count, the kind, caption, place and size of
 * each visible control, the hidden controls, how option buttons fall into groups, and the about
 * box. Find scans MainDialogTemplate's controls in order and serves the tests that look up one
 * control by id.
 */
#include "res/dialog_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "res/control_ids.h"

namespace voxmelo {
namespace {

using namespace ids;

// Returns the first control with the given id, or nullptr. Callers assert non-null before
// dereferencing.
const ControlTemplate* Find(int id) {
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

TEST(DialogLayout, MainDialog) {
    const DialogTemplate& dialog = MainDialogTemplate();
    EXPECT_EQ(dialog.id, 102);
    EXPECT_STREQ(dialog.caption, "Zizu zeda varar");
    EXPECT_EQ(dialog.width, 345);
    EXPECT_EQ(dialog.height, 289);
    EXPECT_EQ(dialog.fontPoints, 9);
    std::set<int> ids;
    int visible = 0;
    for (const ControlTemplate& control : dialog.controls) {
        // IDC_STATIC labels may share an id, so only the other ids must be unique. insert returns
        // false in second on a repeat, and the message prints that id.
        if (control.id != IDC_STATIC) {
            EXPECT_TRUE(ids.insert(control.id).second) << control.id;
        }
        // visible converts to 0 or 1, so the sum counts visible controls, static ones included.
        visible += control.visible;
    }
    // 21 numbered controls, 10 texts and 3 group boxes.
    EXPECT_EQ(visible, 34);
}

TEST(DialogLayout, ControlsAsTheUserSeesThem) {
    struct Row {
        int id;
        ControlKind kind;
        const char* caption;
        int x, y, width, height;
    };
    const Row rows[] = {
        {IDC_STOP, ControlKind::kPushButton, "Stop the song", 5, 170, 75, 15},
        {IDC_DISPLAY_WAVE, ControlKind::kPushButton, "Display the song's wave", 5, 15, 75, 15},
        {IDC_WAVE_FRAME, ControlKind::kGreyFrame, "", 90, 10, 180, 48},
        {IDC_PAGE_PREV, ControlKind::kPushButton, "<", 5, 35, 30, 13},
        {IDC_PAGE_NEXT, ControlKind::kPushButton, ">", 50, 35, 30, 13},
        {IDC_LISTEN, ControlKind::kPushButton, "Listen to the song", 5, 130, 75, 15},
        {IDC_SONG_LENGTH, ControlKind::kEdit, "", 275, 10, 35, 12},
        {IDC_PAGE_OFFSET, ControlKind::kEdit, "", 275, 25, 35, 12},
        {IDC_PAGE_NUMBER, ControlKind::kEdit, "", 275, 40, 35, 12},
        {IDC_STATUS, ControlKind::kEdit, "", 5, 110, 75, 12},
        {IDC_CREATE_MUSIC, ControlKind::kPushButton, "Create a music data", 5, 190, 75, 15},
        {IDC_LISTEN_RHYTHM, ControlKind::kPushButton, "Listen ... with rhythm", 5, 150, 75, 15},
        {IDC_CLICK_TIMING_VALUE, ControlKind::kEdit, "", 250, 70, 15, 12},
        {IDC_NOISE_LEVEL_VALUE, ControlKind::kEdit, "", 250, 95, 15, 12},
        {IDC_DELETE_RHYTHM, ControlKind::kPushButton, "Delete rhythm", 5, 210, 75, 15},
        {IDC_OCTAVE_MELODY, ControlKind::kRadioButton, "From Melody", 15, 75, 55, 10},
        {IDC_OCTAVE_DIRECT, ControlKind::kRadioButton, "Direct", 15, 90, 50, 10},
        {IDC_SAMPLE_005, ControlKind::kRadioButton, "0.05 sec", 90, 75, 37, 10},
        {IDC_SAMPLE_010, ControlKind::kRadioButton, "0.1 sec", 90, 90, 34, 10},
        {IDC_CLICK_TIMING, ControlKind::kHorizontalScrollBar, "", 160, 70, 85, 10},
        {IDC_NOISE_LEVEL, ControlKind::kHorizontalScrollBar, "", 160, 95, 85, 10},
    };
    for (const Row& row : rows) {
        const ControlTemplate* control = Find(row.id);
        // A missing id stops the test here. The later checks carry the id, so a mismatch names the
        // control.
        ASSERT_NE(control, nullptr) << row.id;
        EXPECT_EQ(control->kind, row.kind) << row.id;
        EXPECT_STREQ(control->caption, row.caption);
        EXPECT_EQ(control->x, row.x) << row.id;
        EXPECT_EQ(control->y, row.y) << row.id;
        EXPECT_EQ(control->width, row.width) << row.id;
        EXPECT_EQ(control->height, row.height) << row.id;
        EXPECT_TRUE(control->visible) << row.id;
    }
}

TEST(DialogLayout, HiddenControlsThatAreBound) {
    for (int id : {IDC_DEVICE, IDC_MERGE, IDC_HIDDEN_RADIO, IDC_HIDDEN_RADIO2}) {
        ASSERT_NE(Find(id), nullptr) << id;
        EXPECT_FALSE(Find(id)->visible) << id;
    }
    EXPECT_FALSE(Find(IDC_DEVICE)->enabled);
    EXPECT_STREQ(Find(IDC_MERGE)->caption, "FFT");
}

TEST(DialogLayout, EachOptionGroupHasTwoButtons) {
    // A group runs from the option button that starts it to the next control that starts one.
    std::vector<std::vector<int>> groups;
    // open records whether a radio group is being filled. A non-radio control that starts a group
    // closes it, so the next radio opens a new group even without its own start flag. A radio with
    // the flag always opens one.
    bool open = false;
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.kind == ControlKind::kRadioButton) {
            if (control.startsGroup || !open) {
                groups.emplace_back();
                open = true;
            }
            groups.back().push_back(control.id);
        } else if (control.startsGroup) {
            open = false;
        }
    }
    EXPECT_EQ(groups, (std::vector<std::vector<int>>{{IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT},
                                                     {IDC_SAMPLE_005, IDC_SAMPLE_010},
                                                     {IDC_HIDDEN_RADIO, IDC_HIDDEN_RADIO2}}));
}

TEST(DialogLayout, AboutBox) {
    const DialogTemplate& about = AboutBoxTemplate();
    EXPECT_EQ(about.id, 100);
    EXPECT_STREQ(about.caption, "About Voxmelo");
    EXPECT_EQ(about.width, 235);
    EXPECT_EQ(about.height, 55);
    // Asserting the size first keeps the index reads of controls[0] to controls[2] in range.
    ASSERT_EQ(about.controls.size(), 4u);
    EXPECT_EQ(about.controls[0].kind, ControlKind::kIcon);
    EXPECT_STREQ(about.controls[1].caption, "Voxmelo Version 1.0");
    // IDOK at index 2 must be the default push button, placed at x 178.
    EXPECT_EQ(about.controls[2].id, IDOK);
    EXPECT_EQ(about.controls[2].kind, ControlKind::kDefaultPushButton);
    EXPECT_EQ(about.controls[2].x, 178);
}

}  // namespace
}  // namespace voxmelo
