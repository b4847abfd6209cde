/*
 * Maps each playback failure to the English text the dialog shows and a catalogue number, and adds
 * the notes that follow such a text in the box. The number string keeps two messages with
 * identical English apart, so each can get its own translation. IsFileMessage uses enumerator
 * order to split messages about the played file from those about the sound output.
 */
#pragma once

#include "playback/message_sink.h"

// The playback messages, in UTF-8, written in English (res/catalogue.h). Each is filed under
// its message number, which tells apart the two whose English is one text.
namespace voxmelo::strings {

// Both members point at string literals, so a returned value stays valid for the whole run of the
// program.
struct PlaybackText {
    const char* text;
    const char* number;  // the disambiguation in the catalogues
};

// Each listed case returns its own number, from 110 to 127. A new enumerator needs its own case
// here and a number not used yet.
inline constexpr PlaybackText PlaybackMessageText(PlaybackMessage message) {
    switch (message) {
        // 110 and 111 have the same English word for word, as do 112 and 113; only the number
        // makes them separate catalogue entries.
        case PlaybackMessage::kHeapCreateFailed:
            return {"There is not enough memory to play: close other programs and try again",
                    "110"};
        case PlaybackMessage::kAllocationFailed:
            return {"There is not enough memory to play: close other programs and try again",
                    "111"};
        case PlaybackMessage::kDeviceQueryFailed:
            return {"No sound output could be opened: is a sound server running?", "112"};
        case PlaybackMessage::kDeviceOpenFailed:
            return {"No sound output could be opened: is a sound server running?", "113"};
        case PlaybackMessage::kDeviceCloseFailed:
            return {
                "The sound output could not be closed: if the next playback fails, start "
                "Voxmelo again",
                "114"};
        case PlaybackMessage::kDeviceAlreadyOpen:
            return {"The sound output is still playing: press Stop the song, then try again",
                    "115"};
        case PlaybackMessage::kBufferPrepareFailed:
            return {"The sound output refused the sound: is the sound server still running?",
                    "116"};
        case PlaybackMessage::kBufferUnprepareFailed:
            return {
                "The sound output did not give back the sound it played: if the next "
                "playback fails, start Voxmelo again",
                "117"};
        case PlaybackMessage::kBufferWriteFailed:
            return {
                "The sound could not be sent to the sound output: is the sound server "
                "still running?",
                "118"};
        case PlaybackMessage::kStopFailed:
            return {"Playback could not be stopped: if the sound goes on, start Voxmelo again",
                    "119"};
        case PlaybackMessage::kNoFileName:
            return {"No file was named to play", "120"};
        case PlaybackMessage::kFileOpenFailed:
            return {"The file could not be opened", "121"};
        case PlaybackMessage::kFileCloseFailed:
            return {"The file could not be closed", "122"};
        case PlaybackMessage::kFileReadFailed:
            return {"The file could not be read", "123"};
        case PlaybackMessage::kFileAlreadyOpen:
            return {"The file is still playing: press Stop the song, then try again", "124"};
        case PlaybackMessage::kNoRiffChunk:
            return {"This is not a WAVE file (it has no RIFF header)", "125"};
        case PlaybackMessage::kNoFormatChunk:
            return {
                "This WAVE file does not say how its sound is stored (it has no format "
                "chunk)",
                "126"};
        case PlaybackMessage::kNoDataChunk:
            return {"This WAVE file holds no sound (it has no data chunk)", "127"};
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer. The text is
    // then nullptr, so a caller has to check it before building a string from it.
    return {nullptr, ""};
}

// Whether the message is about the file played, rather than the sound output.
inline constexpr bool IsFileMessage(PlaybackMessage message) {
    // Every enumerator declared at or after kNoFileName counts as a file message, so the enum's
    // declaration order decides where a new one falls.
    return message >= PlaybackMessage::kNoFileName;
}

// What follows a playback message in the dialog's box. %1: the file played.
inline constexpr const char* kPlaybackDeviceNote = "While playing %1";
inline constexpr const char* kPlaybackSongNote =
    "File: %1\nDisplay the song's wave to check it, or record it again with the companion "
    "program.";
inline constexpr const char* kPlaybackMixNote =
    "File: %1\nCreate the music data again to make a new practice mix.";
// "Listen ... with rhythm" before the first creation. %1: the practice mix.
inline constexpr const char* kNoPracticeMix =
    "There is no practice mix yet: create the music data first\n\nFile: %1";

}  // namespace voxmelo::strings
