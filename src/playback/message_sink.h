#pragma once

namespace voxmelo {

// A playback failure. The values are the message numbers the texts are filed under
// (res/string_table.h).
enum class PlaybackMessage {
    kHeapCreateFailed = 110,
    kAllocationFailed = 111,
    kDeviceQueryFailed = 112,
    kDeviceOpenFailed = 113,
    kDeviceCloseFailed = 114,
    kDeviceAlreadyOpen = 115,
    kBufferPrepareFailed = 116,
    kBufferUnprepareFailed = 117,
    kBufferWriteFailed = 118,
    kStopFailed = 119,
    kNoFileName = 120,
    kFileOpenFailed = 121,
    kFileCloseFailed = 122,
    kFileReadFailed = 123,
    kFileAlreadyOpen = 124,
    kNoRiffChunk = 125,
    kNoFormatChunk = 126,
    kNoDataChunk = 127,
};

// Where the wave file reader and the output streamer report a failure: the dialog shows the
// text in a message box with an OK button, the command-line tool prints it on stderr, tests
// record it. ShowMessage returns once the user has acknowledged the message; it may run an
// event loop meanwhile (a modal message box), in which further buffer-done notices are handled.
class MessageSink {
  public:
    virtual ~MessageSink() = default;

    virtual void ShowMessage(PlaybackMessage message) = 0;
};

}  // namespace voxmelo
