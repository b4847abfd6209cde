#pragma once

namespace voxmelo {

// Where the wave file reader and the output streamer report a failure: the dialog shows the
// text in a message box with an OK button, the command-line tool prints it on stderr, tests
// record it. ShowMessage returns once the user has acknowledged the message; it may run an
// event loop meanwhile (a modal message box), in which further buffer-done notices are handled.
class MessageSink {
  public:
    virtual ~MessageSink() = default;

    // `id` is a playback message number, 110 to 127 (res/string_table.h has the texts).
    virtual void ShowMessage(int id) = 0;
};

}  // namespace voxmelo
