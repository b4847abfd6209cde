#pragma once

// Texts of recording a song to a click, in UTF-8.
namespace voxmelo::strings {

inline constexpr const char* kRecordSongItem = "Record a song...";
inline constexpr const char* kRecordSongTitle = "Record a song";
inline constexpr const char* kRecordInput = "Input:";
inline constexpr const char* kRecordLevel = "Level:";
inline constexpr const char* kRecordClipping = "Clipping: turn the input down";
inline constexpr const char* kRecordTempo = "Tempo:";
inline constexpr const char* kRecordTapTempo = "Tap";
inline constexpr const char* kRecordMeter = "Meter:";
inline constexpr const char* kRecordCountIn = "Count-in bars:";
inline constexpr const char* kRecordBars = "Bars:";
inline constexpr const char* kRecordClick = "Click while recording";
inline constexpr const char* kRecordHeadphones =
    "Use headphones: a click the microphone hears is recorded with the song.";
inline constexpr const char* kRecordStart = "Record";
inline constexpr const char* kRecordStop = "Stop";
inline constexpr const char* kMeasureDelay = "Measure the delay";
inline constexpr const char* kRecordReady = "Space records, Escape stops.";
// %1: the time recorded (m:ss.s), %2: the bar, %3: the bars in all.
inline constexpr const char* kRecordProgress = "Recording %1, bar %2 of %3";
// %1: the time recorded (m:ss.s).
inline constexpr const char* kRecordCountingIn = "Recording %1, counting in";
// %1: the round trip in milliseconds.
inline constexpr const char* kDelayMeasured =
    "The delay from the output to the input is %1 ms; recordings are placed by it.";
inline constexpr const char* kDelayMeasuring = "Listening for the clicks...";
// %1: why the measurement failed.
inline constexpr const char* kDelayFailed = "The delay could not be measured: %1";
inline constexpr const char* kNoInputs = "There is no sound input to record from.";
// %1: the song file.
inline constexpr const char* kReplaceSongQuestion =
    "%1 has music data. Record a new song over it?\n\nThe old song is kept with its rhythm and "
    "music data, and you are told where.";
// %1: the seconds recorded, %2: the bars stored as taps.
inline constexpr const char* kTakeSaved =
    "The recording (%1 s) is now the song, and its %2 bars are the rhythm: \"Create a music "
    "data\" needs no tapping.";
// %1: the folder the replaced song is kept in, %2: the folder of the rhythm and music data.
inline constexpr const char* kReplacedSongKept =
    "The song it replaced is kept with its rhythm and music data in %1. To bring it back, import "
    "%1s_wave1.wav (File > Import a song...) and copy its count.bin, voice1.bin, voice2.bin and "
    "sta.pmt into %2.";
// %1: why the recording ended early, %2: the seconds kept.
inline constexpr const char* kTakeCutShort = "%1. The %2 s recorded before are kept.";
// %1: the seconds of the take left over.
inline constexpr const char* kRecoverTakeQuestion =
    "A recording of %1 s was not saved (the program or the sound device stopped). Make it the "
    "song?\n\nNo drops it; Cancel asks again next time.";

}  // namespace voxmelo::strings
