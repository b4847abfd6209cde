/*
 * Constants that number the dialogs, resources, commands and controls the dialog templates and
 * menus refer to. The templates give every unnamed static, group box and icon the shared
 * IDC_STATIC, so those controls cannot be told apart by number.
 */
#pragma once

// Numbers of the dialogs, resources, commands and controls.
namespace voxmelo::ids {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_VOICEEDIT_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAINMENU = 129;

inline constexpr int ID_APP_EXIT = 57665;

// The about box's OK button uses this number.
inline constexpr int IDOK = 1;
inline constexpr int IDC_STATIC = -1;

// IDC_DEVICE and IDC_MERGE number controls that the main template hides.
inline constexpr int IDC_DEVICE = 1001;
inline constexpr int IDC_MERGE = 1003;
inline constexpr int IDC_STOP = 1006;
inline constexpr int IDC_DISPLAY_WAVE = 1027;
inline constexpr int IDC_WAVE_FRAME = 1028;
inline constexpr int IDC_PAGE_PREV = 1029;
inline constexpr int IDC_PAGE_NEXT = 1030;
inline constexpr int IDC_LISTEN = 1031;
inline constexpr int IDC_SONG_LENGTH = 1033;
inline constexpr int IDC_PAGE_OFFSET = 1034;
inline constexpr int IDC_PAGE_NUMBER = 1035;
inline constexpr int IDC_STATUS = 1046;
inline constexpr int IDC_CREATE_MUSIC = 1052;
inline constexpr int IDC_LISTEN_RHYTHM = 1053;
inline constexpr int IDC_CLICK_TIMING_VALUE = 1062;
inline constexpr int IDC_NOISE_LEVEL_VALUE = 1063;
inline constexpr int IDC_DELETE_RHYTHM = 1064;
// These two radio buttons are hidden in the main template, after its visible controls.
inline constexpr int IDC_HIDDEN_RADIO = 1074;
inline constexpr int IDC_HIDDEN_RADIO2 = 1075;
inline constexpr int IDC_OCTAVE_MELODY = 1076;
inline constexpr int IDC_OCTAVE_DIRECT = 1077;
inline constexpr int IDC_SAMPLE_005 = 1078;
inline constexpr int IDC_SAMPLE_010 = 1079;
inline constexpr int IDC_CLICK_TIMING = 1080;
inline constexpr int IDC_NOISE_LEVEL = 1081;

}  // namespace voxmelo::ids
