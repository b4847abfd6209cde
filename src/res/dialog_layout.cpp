/*
 * Describes the main dialog and the about box as constant data. Each is a constexpr array of
 * ControlTemplate, viewed through the span of a DialogTemplate that is built on the first call of
 * its function. Array order is template order. kGroup marks the first control of a run, for
 * example IDC_OCTAVE_MELODY, while IDC_OCTAVE_DIRECT has no kGroup and follows it in the same run.
 * Captions are English texts, either as literals or from dialog_texts.h.
 */
#include "res/dialog_layout.h"

#include <array>

#include "res/control_ids.h"
#include "res/dialog_texts.h"

namespace voxmelo {

namespace {

using enum ControlKind;
using namespace ids;

// These names let the trailing positional arguments read by meaning. After height, ControlTemplate
// takes startsGroup, visible, enabled and align, in that order. A control that is not a group
// start but must be hidden writes false for startsGroup, as IDC_MERGE does.
constexpr bool kGroup = true;
constexpr bool kShown = true;
constexpr bool kHidden = false;
constexpr bool kEnabled = true;
constexpr bool kDisabled = false;

// Hidden controls the program still needs come last; no user sees or reaches them.
constexpr std::array kMainControls = {
    ControlTemplate{IDC_STOP, "IDC_STOP", kPushButton, "Stop the song", 5, 170, 75, 15},
    ControlTemplate{IDC_DISPLAY_WAVE, "IDC_DISPLAY_WAVE", kPushButton, "Display the song's wave", 5,
                    15, 75, 15},
    ControlTemplate{IDC_WAVE_FRAME, "IDC_WAVE_FRAME", kGreyFrame, "", 90, 10, 180, 48},
    ControlTemplate{IDC_PAGE_PREV, "IDC_PAGE_PREV", kPushButton, "<", 5, 35, 30, 13},
    ControlTemplate{IDC_PAGE_NEXT, "IDC_PAGE_NEXT", kPushButton, ">", 50, 35, 30, 13},
    ControlTemplate{IDC_LISTEN, "IDC_LISTEN", kPushButton, "Listen to the song", 5, 130, 75, 15},
    ControlTemplate{IDC_SONG_LENGTH, "IDC_SONG_LENGTH", kEdit, "", 275, 10, 35, 12, false, kShown,
                    kEnabled, TextAlign::kRight},
    ControlTemplate{IDC_PAGE_OFFSET, "IDC_PAGE_OFFSET", kEdit, "", 275, 25, 35, 12, false, kShown,
                    kEnabled, TextAlign::kRight},
    ControlTemplate{IDC_PAGE_NUMBER, "IDC_PAGE_NUMBER", kEdit, "", 275, 40, 35, 12, false, kShown,
                    kEnabled, TextAlign::kRight},
    ControlTemplate{IDC_STATUS, "IDC_STATUS", kEdit, "", 5, 110, 75, 12, false, kShown, kEnabled,
                    TextAlign::kCentre},
    ControlTemplate{IDC_CREATE_MUSIC, "IDC_CREATE_MUSIC", kPushButton, "Create a music data", 5,
                    190, 75, 15},
    ControlTemplate{IDC_LISTEN_RHYTHM, "IDC_LISTEN_RHYTHM", kPushButton, "Listen ... with rhythm",
                    5, 150, 75, 15},
    ControlTemplate{IDC_CLICK_TIMING_VALUE, "IDC_CLICK_TIMING_VALUE", kEdit, "", 250, 70, 15, 12,
                    false, kShown, kEnabled, TextAlign::kRight},
    ControlTemplate{IDC_NOISE_LEVEL_VALUE, "IDC_NOISE_LEVEL_VALUE", kEdit, "", 250, 95, 15, 12,
                    false, kShown, kEnabled, TextAlign::kRight},
    ControlTemplate{IDC_DELETE_RHYTHM, "IDC_DELETE_RHYTHM", kPushButton, "Delete rhythm", 5, 210,
                    75, 15},
    ControlTemplate{IDC_STATIC, "", kStaticText,
                    "If you want to input rhythm while listening to your song,", 95, 180, 173, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText, "Noise level", 160, 85, 60, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText, "Timing of click", 160, 60, 60, 10},
    ControlTemplate{IDC_STATIC, "", kGroupBox, "Octave", 5, 65, 70, 40, kGroup},
    ControlTemplate{IDC_OCTAVE_MELODY, "IDC_OCTAVE_MELODY", kRadioButton, "From Melody", 15, 75, 55,
                    10, kGroup},
    ControlTemplate{IDC_OCTAVE_DIRECT, "IDC_OCTAVE_DIRECT", kRadioButton, "Direct", 15, 90, 50, 10},
    ControlTemplate{IDC_STATIC, "", kGroupBox, "Sampling time", 80, 65, 60, 40, kGroup},
    ControlTemplate{IDC_SAMPLE_005, "IDC_SAMPLE_005", kRadioButton, "0.05 sec", 90, 75, 37, 10,
                    kGroup},
    ControlTemplate{IDC_SAMPLE_010, "IDC_SAMPLE_010", kRadioButton, "0.1 sec", 90, 90, 34, 10},
    ControlTemplate{IDC_CLICK_TIMING, "IDC_CLICK_TIMING", kHorizontalScrollBar, "", 160, 70, 85, 10,
                    kGroup},
    ControlTemplate{IDC_NOISE_LEVEL, "IDC_NOISE_LEVEL", kHorizontalScrollBar, "", 160, 95, 85, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText,
                    "Click \">\" button to confirm the volume of your voice.", 95, 160, 157, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText,
                    "If rhythm has already been input, click \"Create music data\" button.", 95,
                    170, 210, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText, "click \"Listen to the song\" button.", 95, 190,
                    185, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText,
                    "Click inside of this frame (timing is top of bars) while listening to your "
                    "song.",
                    95, 200, 232, 10},
    ControlTemplate{IDC_STATIC, "", kStaticText, "Click \"Create music data\" button.", 95, 210,
                    210, 10},
    ControlTemplate{IDC_STATIC, "", kGroupBox, "Rhythm", 85, 115, 255, 165, kGroup},
    ControlTemplate{IDC_STATIC, "", kStaticText, "Click \"Display the song's wave\" button.", 95,
                    150, 125, 7},
    ControlTemplate{IDC_STATIC, "", kStaticText, "listening to your song.", 95, 137, 72, 8},
    ControlTemplate{IDC_DEVICE, "IDC_DEVICE", kComboBox, "", 275, 55, 60, 60, kGroup, kHidden,
                    kDisabled},
    ControlTemplate{IDC_MERGE, "IDC_MERGE", kPushButton, "FFT", 275, 265, 60, 15, false, kHidden},
    ControlTemplate{IDC_HIDDEN_RADIO, "IDC_HIDDEN_RADIO", kRadioButton, "", 290, 75, 40, 10, kGroup,
                    kHidden},
    ControlTemplate{IDC_HIDDEN_RADIO2, "IDC_HIDDEN_RADIO2", kRadioButton, "", 290, 90, 40, 10,
                    false, kHidden},
};

// The about box has an icon at the left, two texts taken from strings constants, and the default
// OK button. That button carries IDOK and kGroup so that it starts its own run.
constexpr std::array kAboutControls = {
    ControlTemplate{IDC_STATIC, "", kIcon, "", 11, 17, 20, 20},
    ControlTemplate{IDC_STATIC, "", kStaticText, strings::kAboutVersion, 40, 10, 119, 8},
    ControlTemplate{IDOK, "IDOK", kDefaultPushButton, "OK", 178, 7, 50, 14, kGroup},
    ControlTemplate{IDC_STATIC, "", kStaticText, strings::kAboutNote, 40, 25, 128, 8},
};

}  // namespace

// The function-local static is built once, on the first call, and C++ makes that initialization
// thread-safe. The returned reference and its span stay valid for the whole program, because the
// array they view has static storage.
const DialogTemplate& MainDialogTemplate() {
    // The client area is 345 by 289 dialog units and the font is 9 points. The widest and lowest
    // control, the Rhythm group box, ends at 85 + 255 = 340 across and 115 + 165 = 280 down, so it
    // stays inside.
    static const DialogTemplate dialog{
        IDD_VOICEEDIT_DIALOG, strings::kMainDialogCaption, 345, 289, 9, kMainControls};
    return dialog;
}

const DialogTemplate& AboutBoxTemplate() {
    // The client area is 235 by 55. The OK button ends at 178 + 50 = 228, which is inside the
    // width.
    static const DialogTemplate dialog{IDD_ABOUTBOX,  strings::kAboutCaption, 235, 55, 9,
                                       kAboutControls};
    return dialog;
}

}  // namespace voxmelo
